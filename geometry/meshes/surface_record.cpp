// The surface record's life, render class, modes, triangle-count upkeep and light links.
#include "geometry/meshes/surface_record.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_arrays.h"
#include "geometry/meshes/surface_bones.h"
#include "render/facade/frame/frame_state.h"
#include "scene/scene_state.h"

namespace orv::geometry {
namespace {

// The derived vertex arrays go; their stamps fall one behind their counters, so that nothing reads
// them as made now.
void FreeVertexCaches(SurfaceRecord& surface) {
    std::free(surface.tickVertexCache);
    std::free(surface.frameVertexCache);
    surface.tickVertexCache = surface.frameVertexCache = nullptr;
    surface.readyVertices = nullptr;
    surface.tickCacheStamp = scene::Scene().tickNumber - 1;
    surface.frameCacheStamp = scene::FrameCounter() - 1;
}

// Sets the caller's pointer to null as well, so a second call releases nothing.
void ReleaseBuffer(render::facade::IMoskCOM*& buffer) {
    if (buffer != nullptr) buffer->Release();
    buffer = nullptr;
}

}  // namespace

// A static inside the function is made at the first call, so the list is ready even for code that
// runs before main.
IntrusiveList<SurfaceRecord>& Surfaces() {
    static IntrusiveList<SurfaceRecord> list;
    return list;
}

IntrusiveList<SurfaceRecord>& SurfaceBoundsList() {
    static IntrusiveList<SurfaceRecord> list;
    return list;
}

// List nodes lead back to their record through `owner`. For lights there are two steps: the node
// leads to its LitSurfaceLink, and that to the surface. The pointers are addresses inside this
// record, so a bytewise copy would point at the original.
SurfaceRecord::SurfaceRecord() {
    surfaceLink.owner = spareLink.owner = boundsLink.owner = this;
    for (auto& link : textureUserLinks) link.owner = this;
    for (scene::LitSurfaceLink& link : lightLinks) {
        link.link.owner = &link;
        link.surface = this;
    }
}

// Also right for a surface that was released by hand before: the first release cleared the flags,
// so the second one returns at the live test.
SurfaceRecord::~SurfaceRecord() { ReleaseSurfaceRecord(*this); }

SurfaceRecord* NewSurface() {
    auto* surface = new (std::nothrow) SurfaceRecord();
    if (surface == nullptr) return nullptr;
    surface->flags = kSurfLive;
    AppendListNode(Surfaces(), surface->surfaceLink, surface);
    return surface;
}

// Takes the surface out of everything that points at it, then frees what it owns. The order
// matters: steps that need the owner or the brush's texture records come before those are let go.
void ReleaseSurfaceRecord(SurfaceRecord& surface) {
    if (surface.flags & kSurfSoftwareBones) SetSoftwareBonesState(surface, false);
    // The instances are reached through the owner, so their caster references are given back while
    // it is still set.
    if (surface.owner != nullptr && (surface.brush.properties.flags & kBrushCastsShadows))
        AdjustInstanceShadowCasters(*surface.owner, false);
    // Clearing both marks keeps a second release from giving the same caster references back
    // twice.
    surface.material.castsShadows = false;
    surface.brush.properties.flags &= ~kBrushCastsShadows;
    if (!(surface.flags & kSurfLive)) return;
    // With the live bit gone ListForBounds refuses the surface, so no later step of the teardown
    // can put it back in the bounds list.
    surface.flags &= ~kSurfLive;
    if (surface.flags & kSurfBoundsListed) {
        UnlinkListNode(SurfaceBoundsList(), &surface.boundsLink, false);
        surface.flags &= ~kSurfBoundsListed;
    }
    // The links of bound slots sit in the bones' lists; left there, a bone destroyed later would
    // reach a freed record.
    UnbindAllSurfaceBones(surface);
    std::free(surface.rendererScratch);
    surface.rendererScratch = nullptr;
    surface.rendererScratchCapacity = 0;
    std::free(surface.skinnedVertexBits);
    surface.skinnedVertexBits = nullptr;
    surface.skinnedVertexCount = 0;
    FreeVertexCaches(surface);
    MarkMeshCollisionDirty(surface.owner);
    while (surface.lights[0] != nullptr) UnlinkSurfaceLight(surface, surface.lights[0]);
    // Finds its lists through the brush's texture records and so has to run before the brush
    // layers are released.
    LeaveSurfaceTextureUsers(surface);
    ReleaseBrushLayers(surface.brush);
    if (surface.owner != nullptr) {
        const std::int32_t index = FindMeshSurface(*surface.owner, &surface);
        if (index >= 0) DetachSurfaceFromMeshData(*surface.owner, static_cast<std::uint32_t>(index), false);
        surface.owner = nullptr;
    }
    // A shadow-volume surface borrows its arrays from its caster's scratch set.
    if (!(surface.flags & kSurfShadowVolume)) {
        // These arrays start 16 bytes into their block, so std::free, which serves for the other
        // arrays here, must not be used on them.
        FreeSurfaceArray(surface.vertices);
        FreeSurfaceArray(surface.indices);
    }
    surface.vertices = nullptr;
    surface.indices = nullptr;
    surface.anyDirty = surface.indexDataDirty = surface.vertexDataDirty = surface.uploadAgain = false;
    ReleaseSurfaceGpuBuffers(surface);
    // DeleteAllSurfaces relies on this step: its loop ends only because each deleted surface
    // leaves the list.
    UnlinkListNode(Surfaces(), &surface.surfaceLink, false);
    surface.header.Release();
}

void DeleteSurfaceRecord(SurfaceRecord* surface) { delete surface; }

namespace {
std::uint32_t g_allSurfacesDeleted = 0;
}  // namespace

// Takes the head anew each time instead of keeping a next pointer, because deleting a surface can
// release its caster and with it further surfaces. The counter lets a caster see that its shadow
// surfaces went this way.
void DeleteAllSurfaces() {
    while (Surfaces().first != nullptr) DeleteSurfaceRecord(Surfaces().first->owner);
    ++g_allSurfacesDeleted;
}

std::uint32_t AllSurfacesDeletedCount() { return g_allSurfacesDeleted; }

// Works on copies because ReleaseBuffer takes a reference to a pointer of exactly the interface
// type. The capacities go to 0 along with the buffers they describe.
void ReleaseSurfaceGpuBuffers(SurfaceRecord& surface) {
    render::facade::IMoskCOM* indices = surface.indexBuffer;
    render::facade::IMoskCOM* vertices = surface.vertexBuffer;
    ReleaseBuffer(indices);
    ReleaseBuffer(vertices);
    surface.indexBuffer = nullptr;
    surface.vertexBuffer = nullptr;
    surface.gpuTriangleCapacity = 0;
    surface.gpuVertexCapacity = 0;
}

// Each class is compared with the flag that recorded it last, so the owner's counts move only when
// the class changes, and repeated calls leave them alone.
void ClassifySurfaceRender(SurfaceRecord& surface) {
    const SurfaceMaterialBits& m = surface.material;
    if (m.occludes != ((surface.flags & kSurfOccluder) != 0)) {
        if (surface.owner != nullptr) ChangeOccluderClass(*surface.owner, m.occludes);
        surface.flags ^= kSurfOccluder;
    }
    if (m.anyLayerTextureFlag2) {
        surface.flags |= kSurfTextureFlag2;
    } else {
        surface.flags &= ~kSurfTextureFlag2;
    }
    // The colour's alpha counts only while vertex colours are off. With vertex colours on, an
    // alpha of 0.5 alone leaves the surface opaque; there it takes vertex alpha in use and at
    // least one vertex counted as having alpha.
    const bool transparent = (m.blend >= 2 && m.blend <= 7) || m.anyLayerTransparentTexture ||
                             (!m.usesVertexColours && m.colourAlpha < 1.0f) ||
                             (m.usesVertexColours && m.usesVertexAlpha && surface.alphaVertexCount != 0);
    if (transparent != ((surface.flags & kSurfTransparent) != 0)) {
        surface.flags ^= kSurfTransparent;
        if (surface.owner != nullptr) surface.owner->transparentCount += transparent ? 1 : -1;
    }
}

// Call after changing triangleCount: the difference from the last synced count is passed to the
// mesh data. From 8 synced to 10 it adds 2, from 10 to 7 it removes 3. The indices are marked
// dirty even when the count is the same, since their contents may have changed.
void SyncSurfaceTriangleCount(SurfaceRecord& surface) {
    surface.indexDataDirty = true;
    surface.anyDirty = true;
    if (surface.triangleCount == surface.syncedTriangleCount) return;
    if (surface.triangleCount > surface.syncedTriangleCount) {
        // Growth withdraws the split-tangents mark, while removing triangles keeps it.
        surface.flags &= ~kSurfTangentsSplit;
        if (surface.owner != nullptr)
            AddMeshTriangles(*surface.owner, surface.triangleCount - surface.syncedTriangleCount);
    } else if (surface.owner != nullptr) {
        RemoveMeshTriangles(*surface.owner, surface.syncedTriangleCount - surface.triangleCount);
    }
    surface.syncedTriangleCount = surface.triangleCount;
}

// For any change that makes derived vertices wrong: it frees them, asks for a new upload and marks
// the owner's collision data dirty.
void InvalidateSurfaceVertexCaches(SurfaceRecord& surface) {
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
    FreeVertexCaches(surface);
    MarkMeshCollisionDirty(surface.owner);
}

// The tick array wins when it was made in this tick; an older one is freed on the way. The frame
// array is the fallback, but one made in this very frame is held back while the tween fraction is
// below 1. Callers must be ready for null, and must not keep the pointer past the next
// invalidation.
EngineVertex* GetReadySkinnedVertices(SurfaceRecord& surface) {
    if (surface.tickVertexCache != nullptr) {
        if (surface.tickCacheStamp == scene::Scene().tickNumber) return surface.tickVertexCache;
        std::free(surface.tickVertexCache);
        surface.tickVertexCache = nullptr;
    }
    if (surface.frameVertexCache == nullptr) return nullptr;
    if (surface.frameCacheStamp == scene::FrameCounter() && render::facade::Frame().tweenFraction < 1.0f)
        return nullptr;
    return surface.frameVertexCache;
}

namespace {

// The vertex buffer's usage follows the three modes that need a dynamic buffer; a change forces a
// new buffer at the next upload.
void RefreshVertexBufferMode(SurfaceRecord& surface) {
    const bool dynamic =
        (surface.flags & (kSurfDynamicVerts | kSurfSoftwareBones)) != 0 || surface.skinnedVertexBits != nullptr;
    // Without a change the present buffer and its capacity are kept, so setting a mode again costs
    // no upload.
    if (dynamic == ((surface.flags & kSurfVertexBufferDynamic) != 0)) return;
    surface.flags ^= kSurfVertexBufferDynamic;
    // A capacity of 0 is what makes the present buffer count as too small.
    surface.gpuVertexCapacity = 0;
    surface.anyDirty = true;
    surface.vertexDataDirty = true;
}

}  // namespace

void SetSoftwareBonesState(SurfaceRecord& surface, bool on) {
    if (on != ((surface.flags & kSurfSoftwareBones) != 0)) surface.flags ^= kSurfSoftwareBones;
    RefreshVertexBufferMode(surface);
}

void SetSurfaceDataLockedState(SurfaceRecord& surface, bool locked) {
    if (locked) {
        surface.flags |= kSurfDataLocked;
    } else {
        surface.flags &= ~kSurfDataLocked;
    }
}

// Switching this off need not make the buffer static: software bones or skinned-vertex bits keep
// it dynamic on their own.
void SetSurfaceDynamicVertsState(SurfaceRecord& surface, bool on) {
    if (on) {
        surface.flags |= kSurfDynamicVerts;
    } else {
        surface.flags &= ~kSurfDynamicVerts;
    }
    RefreshVertexBufferMode(surface);
}

void SetSurfaceDynamicTrisState(SurfaceRecord& surface, bool on) {
    if (on == ((surface.flags & kSurfDynamicTris) != 0)) return;
    // The mode and the index buffer's usage flip together, so they agree as long as they agreed
    // before.
    surface.flags ^= kSurfDynamicTris | kSurfIndexBufferDynamic;
    SyncSurfaceTriangleCount(surface);
    surface.gpuTriangleCapacity = 0;
}

// Lights fill the slots from 0 without gaps. A null light, a full surface and a light already
// linked are ignored.
void LinkSurfaceLight(SurfaceRecord& surface, scene::EntityRecord* light) {
    if (light == nullptr || surface.lightCount >= kMaxSurfaceLights) return;
    for (std::uint32_t i = 0; i < surface.lightCount; ++i)
        if (surface.lights[i] == light) return;
    // Asked for before the count rises, so that an entity without such a list leaves the surface
    // unchanged.
    IntrusiveList<scene::LitSurfaceLink>* list = GetMeshPorts().litSurfacesOf(*light);
    if (list == nullptr) return;
    const std::uint32_t slot = surface.lightCount++;
    surface.lights[slot] = light;
    AppendListNode(*list, surface.lightLinks[slot].link, &surface.lightLinks[slot]);
}

// Closes the gap, because the teardown loop in ReleaseSurfaceRecord looks at slot 0 alone.
// Removing A from A, B, C moves B to slot 0 and C to slot 1, empties slot 2 and leaves a count of
// 2.
void UnlinkSurfaceLight(SurfaceRecord& surface, scene::EntityRecord* light) {
    std::uint32_t slot = 0;
    while (slot < surface.lightCount && surface.lights[slot] != light) ++slot;
    if (slot == surface.lightCount) return;
    // Every light from the slot on leaves its list; the later ones come back one slot lower.
    const MeshPorts& ports = GetMeshPorts();
    // A list holds the address of the node itself, so a node cannot be copied to another slot
    // while linked; it has to leave and the lower slot's node has to join.
    for (std::uint32_t i = slot; i < surface.lightCount; ++i)
        UnlinkListNode(*ports.litSurfacesOf(*surface.lights[i]), &surface.lightLinks[i].link, false);
    for (std::uint32_t i = slot + 1; i < surface.lightCount; ++i) {
        surface.lights[i - 1] = surface.lights[i];
        AppendListNode(*ports.litSurfacesOf(*surface.lights[i - 1]), surface.lightLinks[i - 1].link,
                       &surface.lightLinks[i - 1]);
    }
    surface.lights[--surface.lightCount] = nullptr;
}

// Must run before the brush's distinct records change. Otherwise the links would be taken from the
// lists of the new records while they sit in those of the old.
void LeaveSurfaceTextureUsers(SurfaceRecord& surface) {
    for (int j = 0; j < kTextureLayers; ++j) {
        TextureRecord* record = surface.brush.distinctRecords[j];
        if (record != nullptr) UnlinkListNode(record->surfaceLists[j], &surface.textureUserLinks[j], false);
    }
}

// Does not test whether a link is in a list already, so each call needs LeaveSurfaceTextureUsers
// before the next one.
void JoinSurfaceTextureUsers(SurfaceRecord& surface) {
    for (int j = 0; j < kTextureLayers; ++j) {
        TextureRecord* record = surface.brush.distinctRecords[j];
        if (record != nullptr) AppendListNode(record->surfaceLists[j], surface.textureUserLinks[j], &surface);
    }
}

// Call before vertexCount is raised, since the surface's own count tells how many words exist now.
// A surface without bits needs none and succeeds.
bool GrowSkinnedVertexBits(SurfaceRecord& surface, std::uint32_t vertexCount) {
    if (surface.skinnedVertexBits == nullptr) return true;
    // Never fewer words than the bits hold now, and the bits past the vertices are cleared even
    // where no word is added (a removed vertex may have left its bit there).
    const std::size_t words = std::max(SkinnedBitWords(vertexCount), SkinnedBitWords(surface.vertexCount));
    if (words > SkinnedBitWords(surface.vertexCount)) {
        void* grown = std::realloc(surface.skinnedVertexBits, words * sizeof(std::uint32_t));
        // A failed realloc leaves the old block in place, so the surface keeps its bits as they
        // were.
        if (grown == nullptr) return false;
        surface.skinnedVertexBits = static_cast<std::uint32_t*>(grown);
    }
    // Clears everything from the present count to the end of the last word: with 30 vertices and
    // two words, bits 30 to 63. New vertices thus start unmarked.
    for (std::uint32_t i = surface.vertexCount; i < words * 32; ++i)
        surface.skinnedVertexBits[i / 32] &= ~(1u << (i % 32));
    return true;
}

// Capacities are counted in blocks of kArrayBlock and rounded up, so one element more than a full
// block takes a second block. Arrays only grow here. Growing may move them, so pointers into the
// vertices or indices must be fetched again afterwards.
bool ReserveSurfaceArrays(SurfaceRecord& surface, std::uint32_t vertices, std::uint32_t triangles) {
    const std::uint32_t vertexBlocks = (vertices + kArrayBlock - 1) / kArrayBlock;
    const std::uint32_t triangleBlocks = (triangles + kArrayBlock - 1) / kArrayBlock;
    if (vertexBlocks > surface.vertexCapacity) {
        void* grown =
            ResizeSurfaceArray(surface.vertices, std::size_t{vertexBlocks} * kArrayBlock * sizeof(EngineVertex));
        // The old array and its capacity still match when growth fails. If only the triangles
        // fail, the larger vertex array stays, with its capacity already recorded.
        if (grown == nullptr) return false;
        surface.vertices = static_cast<EngineVertex*>(grown);
        surface.vertexCapacity = vertexBlocks;
    }
    if (triangleBlocks > surface.triangleCapacity) {
        void* grown =
            ResizeSurfaceArray(surface.indices, std::size_t{triangleBlocks} * kArrayBlock * 3 * sizeof(std::uint16_t));
        if (grown == nullptr) return false;
        surface.indices = static_cast<std::uint16_t*>(grown);
        surface.triangleCapacity = triangleBlocks;
    }
    return true;
}

}  // namespace orv::geometry
