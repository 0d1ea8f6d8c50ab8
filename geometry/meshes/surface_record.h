#pragma once
// The surface record: one set of 112-byte vertices and 16-bit triangles drawn with one material,
// its render class, its incremental bounding box, its light links and the facade buffers that
// cache its geometry on the GPU. The arrays in memory are the master copy; every edit only marks
// the buffers dirty and SyncSurfaceGpuBuffers refills them.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"
#include "base/record_arena.h"
#include "geometry/brushes/brush_record.h"
#include "host/binding/object_header.h"
#include "render/facade/device/facade_buffers.h"
#include "render/interfaces/engine_vertex.h"
#include "scene/view/light_record.h"

namespace orv::scene {
struct EntityRecord;
}

namespace orv::geometry {
struct SurfaceBoneTables;
}
namespace orv::render::core {
struct InstanceGroup;
struct RenderItem;
struct RenderPass;
}  // namespace orv::render::core

namespace orv::geometry {

using render::EngineVertex;
struct MeshData;

// Flags word.
inline constexpr std::uint32_t kSurfTransparent = 0x1;
inline constexpr std::uint32_t kSurfTextureFlag2 = 0x2;
inline constexpr std::uint32_t kSurfOccluder = 0x4;
inline constexpr std::uint32_t kSurfLive = 0x8;
inline constexpr std::uint32_t kSurfBoundsListed = 0x10;
inline constexpr std::uint32_t kSurfVertexBufferDynamic = 0x20;  // derived, see RefreshVertexBufferMode
inline constexpr std::uint32_t kSurfDynamicVerts = 0x40;
inline constexpr std::uint32_t kSurfIndexBufferDynamic = 0x80;  // always equal to 0x100
inline constexpr std::uint32_t kSurfDynamicTris = 0x100;
inline constexpr std::uint32_t kSurfDataLocked = 0x200;
inline constexpr std::uint32_t kSurfSoftwareBones = 0x400;
inline constexpr std::uint32_t kSurfTangentsSplit = 0x800;
inline constexpr std::uint32_t kSurfTangents = 0x1000;

// The vertices, and the triangles, that one surface holds at most (16-bit indices).
inline constexpr std::uint32_t kMaxSurfaceElements = 65535;
inline constexpr std::uint32_t kMaxSurfaceLights = 16;
inline constexpr std::uint32_t kSurfaceTextureUserLinks = 8;
inline constexpr std::uint32_t kGpuCapacityLimit = 65536;
inline constexpr std::uint32_t kGpuReserve = 50;
inline constexpr std::uint32_t kArrayBlock = 10;  // vertices or triangles per capacity block

// What the render class is derived from: the surface brush's settings as the brush code applies
// them (the brush record itself belongs to the brush code, which writes these when it paints the
// surface and then calls ClassifySurfaceRender).
struct SurfaceMaterialBits {
    std::int32_t blend = 1;
    bool usesVertexColours = false;  // brush flag bit 1
    bool usesVertexAlpha = false;    // brush flag bit 2
    bool occludes = false;           // brush flag bit 9
    bool castsShadows = false;       // brush flag bit 11
    float colourAlpha = 1.0f;
    bool anyLayerTransparentTexture = false;  // an active layer with blend 1..10 and texture flag 1
    bool anyLayerTextureFlag2 = false;
};

struct SurfaceRecord {
    SurfaceRecord();
    ~SurfaceRecord();
    SurfaceRecord(const SurfaceRecord&) = delete;
    SurfaceRecord& operator=(const SurfaceRecord&) = delete;
    // In the record heap: the renderer reads thousands of surfaces a frame.
    ORV_RECORD_ARENA_OPERATORS

    host::ObjectHeader header{host::HandleType::Surface, this};  // tag 14 and self; both 0 after teardown
    ListNode<SurfaceRecord> surfaceLink;
    ListNode<SurfaceRecord> spareLink;
    ListNode<SurfaceRecord> boundsLink;
    std::array<ListNode<SurfaceRecord>, kSurfaceTextureUserLinks> textureUserLinks{};
    // Node i sits in the lit-surfaces list of the light in slot i; the light code owns those lists
    // and finds the surface through the node.
    std::array<scene::LitSurfaceLink, kMaxSurfaceLights> lightLinks{};
    std::uint32_t flags = 0;
    SurfaceMaterialBits material;
    // The surface's own copy of a brush: the material commands read and write it field by field.
    BrushRecord brush;

    bool boundsValid = false;
    float box[6] = {};  // min x, y, z, max x, y, z
    bool boundsStale = false;
    bool boundsChanged = false;
    std::uint32_t boundsCovered = 0;
    // Holders of max x, y, z, then min x, y, z.
    std::array<std::uint32_t, 6> holders{};

    std::uint32_t stride = render::kEngineVertexSize;
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    std::uint32_t syncedTriangleCount = 0;
    std::int32_t alphaVertexCount = 0;
    std::uint32_t vertexCapacity = 0;    // blocks of 10 vertices
    std::uint32_t triangleCapacity = 0;  // blocks of 10 triangles
    bool anyDirty = false;
    bool indexDataDirty = false;
    bool vertexDataDirty = false;
    bool verticesFinal = false;
    bool uploadAgain = false;
    std::uint32_t expectedDataSize = 0;

    EngineVertex* vertices = nullptr;  // AllocSurfaceArray (surface_arrays.h)
    std::uint16_t* indices = nullptr;  // AllocSurfaceArray, three per triangle
    MeshData* owner = nullptr;

    std::uint32_t gpuTriangleCapacity = 0;
    std::uint32_t gpuVertexCapacity = 0;
    render::facade::IMosk3DIndexBuffer9* indexBuffer = nullptr;
    render::facade::IMosk3DVertexBuffer9* vertexBuffer = nullptr;

    std::array<scene::EntityRecord*, kMaxSurfaceLights> lights{};
    std::uint32_t lightCount = 0;

    // The bone slots 1 to 110: their links in the bones' lists, their bones and their matrices
    // (surface_bones.h); the tables exist exactly while a slot is bound.
    SurfaceBoneTables* boneTables = nullptr;
    std::uint32_t boundBoneCount = 0;
    std::uint32_t hardwareBoneCount = 0;  // bound slots below the device's hardware matrix count
    // The frame counter at which a moved bone last asked for the surface to be skinned again.
    std::uint32_t animatedFrameStamp = 0;
    void* rendererScratch = nullptr;            // the renderer's temporary vertex copy (malloc'ed)
    std::uint32_t rendererScratchCapacity = 0;  // in vertices
    std::uint32_t* skinnedVertexBits = nullptr;
    std::uint32_t skinnedVertexCount = 0;
    // Derived vertex arrays (malloc'ed) made for the current main-loop step and render frame, with
    // the counters they were made at; the upload copies a valid one instead of skinning again.
    EngineVertex* tickVertexCache = nullptr;
    EngineVertex* frameVertexCache = nullptr;
    std::uint32_t tickCacheStamp = 0;
    std::uint32_t frameCacheStamp = 0;
    bool boneMatricesSet = false;  // set by SetSurfaceBoneMatrices, cleared by the mesh upload
    bool noHardwareBlending = false;
    EngineVertex* readyVertices = nullptr;  // the cached array the current upload copies, or none
    scene::EntityRecord* boneEntity = nullptr;
    // Queueing state, written when the surface is filed into a pass: the item it is filed as, the
    // pass it is queued in with that pass's queueing serial (the pass is cleared once the surface is
    // drawn, so a later filing starts a new item) and its instance group (null, or the shared empty
    // set, while it is not instanced).
    render::core::RenderItem* queuedItem = nullptr;
    render::core::RenderPass* queuedPass = nullptr;
    std::uint32_t queuedPassSerial = 0;
    render::core::InstanceGroup* instanceGroup = nullptr;
    // The draw's working state: whether the item has further instances, the bytes of one copy of
    // the geometry, and the vertex array a memory draw reads (null for buffer draws).
    bool hasInstances = false;
    std::uint32_t geometryBytes = 0;
    const EngineVertex* drawVertexSource = nullptr;
};

// The global lists: every live surface in creation order, and those whose box needs work.
IntrusiveList<SurfaceRecord>& Surfaces();
IntrusiveList<SurfaceRecord>& SurfaceBoundsList();

// Record life. NewSurface: a live record at the end of the surface list, or null without memory.
SurfaceRecord* NewSurface();
// Teardown: lights, buffers, arrays and the owner's bank entry go; a second call does nothing more.
void ReleaseSurfaceRecord(SurfaceRecord& surface);
void DeleteSurfaceRecord(SurfaceRecord* surface);
// Deletes every surface still in the surface list (the last DX window and shutdown).
void DeleteAllSurfaces();
// How many times DeleteAllSurfaces ran: code that keeps a surface of its own outside any mesh
// compares it with the count it made the surface under, to know whether the surface still exists.
std::uint32_t AllSurfacesDeletedCount();

// The brush application's surface part after the material bits changed: render class first.
void ClassifySurfaceRender(SurfaceRecord& surface);
// After the triangle count changed: dirty bytes and the owner's triangle total.
void SyncSurfaceTriangleCount(SurfaceRecord& surface);
void InvalidateSurfaceVertexCaches(SurfaceRecord& surface);
// The cached derived vertex array that is still valid: the tick cache made on this main-loop step
// (one of another step is freed), else the frame cache unless it was made this frame while the
// tween fraction is below 1; else null.
EngineVertex* GetReadySkinnedVertices(SurfaceRecord& surface);

// Modes.
void SetSurfaceDataLockedState(SurfaceRecord& surface, bool locked);
void SetSoftwareBonesState(SurfaceRecord& surface, bool on);
void SetSurfaceDynamicVertsState(SurfaceRecord& surface, bool on);
void SetSurfaceDynamicTrisState(SurfaceRecord& surface, bool on);

// Bounds.
void NoteSurfaceVertexBounds(SurfaceRecord& surface, std::int32_t index);
void ExtendSurfaceBounds(SurfaceRecord& surface, std::uint32_t index);
void MarkSurfaceBoundsStale(SurfaceRecord& surface);
void RecomputeSurfaceBounding(SurfaceRecord& surface);
void FlushSurfaceBounds(SurfaceRecord& surface);
// The main-loop step's pass: FlushSurfaceBounds on every listed surface.
void DrainChangedSurfaces();

// Light links: slots stay packed in order. Link node i of a surface sits in the lit-surfaces list
// of the light in slot i; the light code owns those lists and the meshes' ports say where a light's
// list is (MeshPorts::litSurfacesOf; null: the light has none, and linking it changes nothing).
void LinkSurfaceLight(SurfaceRecord& surface, scene::EntityRecord* light);
void UnlinkSurfaceLight(SurfaceRecord& surface, scene::EntityRecord* light);

// Texture users: node j of the surface sits in user list j of the j-th distinct texture record of
// its brush. A brush change leaves the lists first and joins them again afterwards.
void LeaveSurfaceTextureUsers(SurfaceRecord& surface);
void JoinSurfaceTextureUsers(SurfaceRecord& surface);

// The skinned-vertex bits: the words that cover `vertexCount` vertices, and their growth (when the
// surface has bits) to cover `vertexCount` vertices, the new bits clear; false (nothing changed)
// without memory.
inline std::size_t SkinnedBitWords(std::uint32_t vertexCount) { return vertexCount / 32 + 1; }
bool GrowSkinnedVertexBits(SurfaceRecord& surface, std::uint32_t vertexCount);

// Array storage: grows the arrays to hold at least `vertices` vertices and `triangles` triangles
// in blocks of 10; false (nothing changed) without memory.
bool ReserveSurfaceArrays(SurfaceRecord& surface, std::uint32_t vertices, std::uint32_t triangles);

// The whole-surface copy; attaches to the target mesh entity's mesh data (or the first instance of
// the source's owner). Null without a DX window or memory.
SurfaceRecord* CopySurfaceRecord(const SurfaceRecord& source, scene::EntityRecord* targetMesh);

// Grows and refills the GPU buffers through the current facade device; false when a buffer cannot
// be made or locked (the dirty bytes stay for the next try).
bool SyncSurfaceGpuBuffers(SurfaceRecord& surface);
// Drops both buffers and their capacities (device reset), leaving the data dirty.
void ReleaseSurfaceGpuBuffers(SurfaceRecord& surface);

}  // namespace orv::geometry
