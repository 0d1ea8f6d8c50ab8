#pragma once
// Mesh data: the geometry that mesh entities draw and share. It lists its surfaces in a memory
// bank, counts them by render class, keeps the triangle total that feeds the instances' batch
// counters, and keeps the mesh box, computed lazily from the surfaces' boxes or set by the program.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "base/record_arena.h"
#include "services/banks/bank.h"

namespace orv::scene {
struct EntityRecord;
}
namespace orv::gui {
struct CQuonFont;
}

namespace orv::geometry {

struct SurfaceRecord;

// Flags word.
inline constexpr std::uint32_t kMeshBoundingDirty = 0x1;
inline constexpr std::uint32_t kMeshCollisionDirty = 0x2;
inline constexpr std::uint32_t kMeshCustomBounding = 0x4;
inline constexpr std::uint32_t kMeshBuffersMade = 0x8;
inline constexpr std::uint32_t kMeshHasNonOccluders = 0x10;
inline constexpr std::uint32_t kMeshHasOccluders = 0x20;
inline constexpr std::uint32_t kMeshBatchRoot = 0x40;
inline constexpr std::uint32_t kBatchThreshold = 64;

// The entity's bounding block as the mesh keeps it.
struct MeshBox {
    bool valid = false;
    bool changed = false;
    float low[3] = {};
    float high[3] = {};
};

struct MeshData {
    // In the record heap, beside the entities and surfaces: the renderer reads every drawn mesh's
    // data (its box, surface count and first surface) in every frame.
    ORV_RECORD_ARENA_OPERATORS

    std::int32_t kind = 0;  // 0 plain, 1 3D text, 2 sprite
    ListNode<MeshData> meshDataLink;
    ListNode<MeshData> boundingDirtyLink;
    ListNode<MeshData> collisionDirtyLink;
    std::uint32_t flags = 0;
    services::Bank* surfaces = nullptr;  // surface pointers in index order
    std::int32_t transparentCount = 0;
    std::int32_t occluderCount = 0;
    std::int32_t nonOccluderCount = 0;
    std::uint32_t surfaceCount = 0;
    // The surface at index 0 (null without surfaces), a copy of the bank's first pointer kept
    // beside the count: the queue reaches a one-surface mesh's surface without the bank's lines.
    SurfaceRecord* firstSurface = nullptr;
    std::int32_t instanceCount = 0;
    std::uint32_t triangleTotal = 0;
    MeshBox box;
    float customBox[6] = {};
    IntrusiveList<scene::EntityRecord> instances;  // the instance entities' instance links, in joining order
    // A text mesh's (kind 1) font, on which the mesh data holds one use, and its text.
    gui::CQuonFont* font = nullptr;
    std::string text;
    // Collision data (physics/meshes): the instances that use the mesh as a shape, and the shared
    // record that holds the triangle tree over copies of the surfaces (null while none is built).
    std::int32_t meshShapeUsers = 0;
    void* collisionShape = nullptr;
};

// Every mesh data; those whose bounding or collision data waits for the main-loop step.
IntrusiveList<MeshData>& AllMeshData();
IntrusiveList<MeshData>& BoundingDirtyMeshData();
IntrusiveList<MeshData>& CollisionDirtyMeshData();
// The number of mesh data holding at least one occluder surface.
std::int64_t MeshDataWithOccluders();

// The surface at an index (null past the count).
SurfaceRecord* MeshSurfaceAt(const MeshData& mesh, std::uint32_t index);
// The index of a surface in its mesh, or -1.
std::int32_t FindMeshSurface(const MeshData& mesh, const SurfaceRecord* surface);

// Appends a surface, moving it out of another mesh; the new count, or 0 when the bank did not
// grow (the surface then stays where it was).
std::uint32_t AttachSurfaceToMeshData(MeshData& mesh, SurfaceRecord& surface);
// Removes the surface at an index (nothing past the count), destroying it when `destroy`.
void DetachSurfaceFromMeshData(MeshData& mesh, std::uint32_t index, bool destroy);

void MarkMeshDataBoundingDirty(MeshData& mesh);
// Queues mesh data that has collision data, or instances that use it as a shape, for a rebuild at
// the next physics tick (once).
void MarkMeshCollisionDirty(MeshData* mesh);
void UpdateMeshDataBounding(MeshData& mesh);
// The main-loop step's pass over the bounding-dirty list.
void DrainDirtyMeshBounds();
// A bounding refresh: the mesh's listed surfaces flushed, then UpdateMeshDataBounding.
void RefreshMeshBounding(MeshData& mesh);
// Custom bounding on (1) or off (0); any other value differs from both states and so switches it.
// Nothing happens when the state is already the one asked for. Switching on starts the custom box
// as the computed one, so that the box does not jump; either switch marks the bounding dirty.
void SwitchMeshCustomBounding(MeshData& mesh, std::uint32_t on);

// Render-class counting as a surface joins, leaves or changes class.
void CountSurfaceClass(MeshData& mesh, const SurfaceRecord& surface, int sign);
void ChangeOccluderClass(MeshData& mesh, bool becomesOccluder);
// Triangle-total upkeep: the instances' batch counters follow the total.
void AddMeshTriangles(MeshData& mesh, std::uint32_t triangles);
void RemoveMeshTriangles(MeshData& mesh, std::uint32_t triangles);

// Calls visit(instance) for every instance entity in joining order.
template <class Visit>
void ForEachInstance(const MeshData& mesh, Visit visit) {
    for (auto* n = mesh.instances.first; n != nullptr;) {
        auto* next = n->next;
        visit(*n->owner);
        n = next;
    }
}

}  // namespace orv::geometry
