// Mesh data: the surface bank, render-class counts, the triangle total and the mesh box.
#include "geometry/meshes/mesh_data.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/mesh_ports.h"
#include "geometry/meshes/shadow_caster.h"
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {
namespace {

// Keeps the figures derived from a mesh's surfaces in step with the surfaces themselves. Attaching
// or detaching one changes the pointer bank, the class counts, the triangle total and the shadow
// casters together, while box and collision work is only marked and queued on process-wide lists.
// The mesh box is worked out later, when the list is drained or a refresh asks for it, and
// instances are told only if it changed. This counter holds the number of meshes whose
// kMeshHasOccluders flag is set.
std::int64_t g_meshDataWithOccluders = 0;

// Bank offsets are in bytes: with 8-byte pointers, surface 3 starts at byte 24.
constexpr std::int32_t kPointerSize = static_cast<std::int32_t>(sizeof(SurfaceRecord*));

void WriteSurfaceAt(MeshData& mesh, std::uint32_t index, SurfaceRecord* surface) {
    services::WriteBankBytes(mesh.surfaces, &surface, static_cast<std::int32_t>(index) * kPointerSize, kPointerSize);
    // firstSurface mirrors slot 0, so that index 0 can be read without the bank; whatever changes
    // slot 0 must keep the two equal.
    if (index == 0) mesh.firstSurface = surface;
}

SurfaceRecord* ReadSurfaceAt(const MeshData& mesh, std::uint32_t index) {
    SurfaceRecord* surface = nullptr;
    services::ReadBankBytes(mesh.surfaces, &surface, static_cast<std::int32_t>(index) * kPointerSize, kPointerSize);
    return surface;
}

// Calls one batch-counter member of the meshes' ports on every instance.
using BatchStep = void (*MeshPorts::*)(scene::EntityRecord&, std::uint32_t);
void ForEachInstanceEntity(const MeshData& mesh, BatchStep step, std::uint32_t value) {
    // The member pointer picks which port to call, and each instance gets the same value.
    ForEachInstance(mesh, [&](scene::EntityRecord& instance) { (GetMeshPorts().*step)(instance, value); });
}

}  // namespace

// The list is a local static, built on first use, so it is ready even for callers that run during
// static initialization.
IntrusiveList<MeshData>& AllMeshData() {
    static IntrusiveList<MeshData> list;
    return list;
}

IntrusiveList<MeshData>& BoundingDirtyMeshData() {
    static IntrusiveList<MeshData> list;
    return list;
}

IntrusiveList<MeshData>& CollisionDirtyMeshData() {
    static IntrusiveList<MeshData> list;
    return list;
}

std::int64_t MeshDataWithOccluders() { return g_meshDataWithOccluders; }

SurfaceRecord* MeshSurfaceAt(const MeshData& mesh, std::uint32_t index) {
    // Answered before the range check, which relies on firstSurface being null in an empty mesh,
    // as detaching the last surface leaves it.
    if (index == 0) return mesh.firstSurface;
    if (index >= mesh.surfaceCount) return nullptr;
    return ReadSurfaceAt(mesh, index);
}

std::int32_t FindMeshSurface(const MeshData& mesh, const SurfaceRecord* surface) {
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i)
        if (MeshSurfaceAt(mesh, i) == surface) return static_cast<std::int32_t>(i);
    return -1;
}

namespace {

// The occluder and non-occluder counts with the flags (and the process count) that follow them.
void AdjustOccluders(MeshData& mesh, int delta) {
    mesh.occluderCount += delta;
    // Only a crossing between none and some touches the flag and the process count, so a mesh
    // counts once however many occluders it has: going from 1 to 2 changes neither.
    const bool had = (mesh.flags & kMeshHasOccluders) != 0;
    if (mesh.occluderCount > 0 && !had) {
        mesh.flags |= kMeshHasOccluders;
        ++g_meshDataWithOccluders;
    } else if (mesh.occluderCount <= 0 && had) {
        mesh.flags &= ~kMeshHasOccluders;
        --g_meshDataWithOccluders;
    }
}

void AdjustNonOccluders(MeshData& mesh, int delta) {
    mesh.nonOccluderCount += delta;
    if (mesh.nonOccluderCount > 0) {
        mesh.flags |= kMeshHasNonOccluders;
    } else {
        mesh.flags &= ~kMeshHasNonOccluders;
    }
}

}  // namespace

// Moves one surface between the two classes with their sum unchanged: 2 occluders and 3 others
// become 3 and 2. The surface's own flag is left to the caller and must agree, because
// CountSurfaceClass reads it when the surface is detached.
void ChangeOccluderClass(MeshData& mesh, bool becomesOccluder) {
    const int sign = becomesOccluder ? 1 : -1;
    AdjustOccluders(mesh, sign);
    AdjustNonOccluders(mesh, -sign);
}

void CountSurfaceClass(MeshData& mesh, const SurfaceRecord& surface, int sign) {
    // Transparency is counted apart from the occluder split, so a transparent surface changes two
    // counts.
    if (surface.flags & kSurfTransparent) mesh.transparentCount += sign;
    if (surface.flags & kSurfOccluder) {
        AdjustOccluders(mesh, sign);
    } else {
        AdjustNonOccluders(mesh, sign);
    }
}

void AddMeshTriangles(MeshData& mesh, std::uint32_t triangles) {
    const std::uint32_t total = mesh.triangleTotal + triangles;
    if (!(mesh.flags & kMeshBatchRoot)) {
        if (total < kBatchThreshold) {
            // Below the threshold the instances are told only what was added, since they hold the
            // earlier triangles already.
            ForEachInstanceEntity(mesh, &MeshPorts::addEntBatchCount, triangles);
        } else {
            mesh.flags |= kMeshBatchRoot;
            // Passes the total from before this call: if 50 triangles on top of 100 reach the
            // threshold, the instances get 100.
            ForEachInstanceEntity(mesh, &MeshPorts::makeEntBatchRoot, mesh.triangleTotal);
        }
    }
    mesh.triangleTotal = total;
}

void RemoveMeshTriangles(MeshData& mesh, std::uint32_t triangles) {
    // Clamped so that taking 30 from 20 leaves 0 instead of wrapping around.
    mesh.triangleTotal -= std::min(triangles, mesh.triangleTotal);
    if (!(mesh.flags & kMeshBatchRoot)) {
        ForEachInstanceEntity(mesh, &MeshPorts::removeEntBatchCount, triangles);
    } else if (mesh.triangleTotal < kBatchThreshold) {
        mesh.flags &= ~kMeshBatchRoot;
        // The total is already lowered here, so the instances get the triangles that remain.
        ForEachInstanceEntity(mesh, &MeshPorts::releaseEntBatchRoot, mesh.triangleTotal);
    }
}

std::uint32_t AttachSurfaceToMeshData(MeshData& mesh, SurfaceRecord& surface) {
    // Nothing is counted twice for a surface already here, and the result is still its mesh's
    // count, since 0 means failure.
    if (surface.owner == &mesh) return mesh.surfaceCount;
    // Grow this bank first: a surface that cannot join stays in the mesh it came from.
    // Sizes are worked out in 64 bits: a count whose bank would pass the largest bank fails here.
    const std::uint32_t count = mesh.surfaceCount + 1;
    const std::int64_t bytes = static_cast<std::int64_t>(count) * kPointerSize;
    // With 8-byte pointers the limit is 268435455 surfaces, 2147483640 bytes; one more no longer
    // fits 32 signed bits.
    if (bytes > std::numeric_limits<std::int32_t>::max()) return 0;
    services::ResizeBank(mesh.surfaces, static_cast<std::int32_t>(bytes));
    // The size shows whether the bank grew. If not, it is set back to the old count before the
    // surface has been touched.
    if (mesh.surfaces->size != static_cast<std::uint64_t>(bytes)) {
        services::ResizeBank(mesh.surfaces, static_cast<std::int32_t>(bytes - kPointerSize));
        return 0;
    }
    if (MeshData* previous = surface.owner) {
        const std::int32_t index = FindMeshSurface(*previous, &surface);
        // Detached without destroying, which also takes the surface out of the old mesh's counts
        // and triangle total.
        if (index >= 0) DetachSurfaceFromMeshData(*previous, static_cast<std::uint32_t>(index), false);
        surface.owner = nullptr;
    }
    AddShadowBlocks(mesh);
    mesh.surfaceCount = count;
    surface.owner = &mesh;
    WriteSurfaceAt(mesh, count - 1, &surface);
    MarkMeshDataBoundingDirty(mesh);
    MarkMeshCollisionDirty(&mesh);
    if (surface.brush.properties.flags & kBrushCastsShadows) AdjustInstanceShadowCasters(mesh, true);
    CountSurfaceClass(mesh, surface, 1);
    AddMeshTriangles(mesh, surface.triangleCount);
    // Notes how many of this surface's triangles triangleTotal now includes.
    surface.syncedTriangleCount = surface.triangleCount;
    return count;
}

void DetachSurfaceFromMeshData(MeshData& mesh, std::uint32_t index, bool destroy) {
    if (index >= mesh.surfaceCount) return;
    SurfaceRecord* surface = MeshSurfaceAt(mesh, index);
    RemoveShadowBlocks(mesh, index);
    RemoveMeshTriangles(mesh, surface->triangleCount);
    if (surface->brush.properties.flags & kBrushCastsShadows) AdjustInstanceShadowCasters(mesh, false);
    CountSurfaceClass(mesh, *surface, -1);
    // Cleared before a deletion, so that the record no longer names this mesh as its owner when it
    // is destroyed. The counts above need the surface and so come earlier.
    surface->owner = nullptr;
    if (destroy) DeleteSurfaceRecord(surface);
    // The pointers behind the gap move down one slot: with 5 surfaces and index 1, three move from
    // slots 2 to 4 into 1 to 3. For the last surface this is 0 bytes.
    const std::int32_t after = static_cast<std::int32_t>(mesh.surfaceCount - index - 1) * kPointerSize;
    services::CopyBankRange(mesh.surfaces, static_cast<std::int32_t>(index + 1) * kPointerSize, mesh.surfaces,
                            static_cast<std::int32_t>(index) * kPointerSize, after);
    --mesh.surfaceCount;
    services::ResizeBank(mesh.surfaces, static_cast<std::int32_t>(mesh.surfaceCount) * kPointerSize);
    // The shift went past WriteSurfaceAt, so the mirror of slot 0 is renewed here.
    if (index == 0) mesh.firstSurface = mesh.surfaceCount != 0 ? ReadSurfaceAt(mesh, 0) : nullptr;
    MarkMeshDataBoundingDirty(mesh);
    MarkMeshCollisionDirty(&mesh);
}

void MarkMeshDataBoundingDirty(MeshData& mesh) {
    // The flag means that the link is in the list already; appending it twice would break the
    // chain.
    if (mesh.flags & kMeshBoundingDirty) return;
    mesh.flags |= kMeshBoundingDirty;
    AppendListNode(BoundingDirtyMeshData(), mesh.boundingDirtyLink, &mesh);
}

void MarkMeshCollisionDirty(MeshData* mesh) {
    if (mesh == nullptr || (mesh->flags & kMeshCollisionDirty)) return;
    // With no collision shape and no users of one, the mesh stays unmarked and off the list.
    if (mesh->collisionShape == nullptr && mesh->meshShapeUsers == 0) return;
    mesh->flags |= kMeshCollisionDirty;
    AppendListNode(CollisionDirtyMeshData(), mesh->collisionDirtyLink, mesh);
}

void UpdateMeshDataBounding(MeshData& mesh) {
    if (!(mesh.flags & kMeshBoundingDirty)) return;
    MeshBox working;
    if (mesh.flags & kMeshCustomBounding) {
        working.valid = true;
        std::copy(mesh.customBox, mesh.customBox + 3, working.low);
        std::copy(mesh.customBox + 3, mesh.customBox + 6, working.high);
    } else {
        for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i) {
            const SurfaceRecord* surface = MeshSurfaceAt(mesh, i);
            if (surface == nullptr || !surface->boundsValid) continue;
            for (int axis = 0; axis < 3; ++axis) {
                const float low = surface->box[axis];
                const float high = surface->box[3 + axis];
                // The first surface with valid bounds sets the box and later ones widen it.
                // Surfaces from 5 to 7 and from 9 to 12 give 5 to 12, where starting at 0 would
                // give 0 to 12.
                working.low[axis] = working.valid ? std::min(working.low[axis], low) : low;
                working.high[axis] = working.valid ? std::max(working.high[axis], high) : high;
            }
            working.valid = true;
        }
    }
    // Two invalid boxes count as the same whatever their corners hold.
    const bool same = working.valid == mesh.box.valid &&
                      (!working.valid || (std::equal(working.low, working.low + 3, mesh.box.low) &&
                                          std::equal(working.high, working.high + 3, mesh.box.high)));
    if (!same) {
        mesh.box.changed = false;
        mesh.box.valid = working.valid;
        if (working.valid) {
            std::copy(working.low, working.low + 3, mesh.box.low);
            std::copy(working.high, working.high + 3, mesh.box.high);
        }
        ForEachInstance(mesh, [](scene::EntityRecord& instance) {
            scene::NoteEntCullChange(instance);
            scene::MarkEntDirty(instance, 0x200);
        });
    }
    // Flag and link are cleared together even when the box is unchanged, or DrainDirtyMeshBounds
    // would meet the same head forever.
    mesh.flags &= ~kMeshBoundingDirty;
    UnlinkListNode(BoundingDirtyMeshData(), &mesh.boundingDirtyLink, false);
}

// Takes the head each time, as every update unlinks its mesh. Pending surface bounds are not
// flushed here, unlike in RefreshMeshBounding.
void DrainDirtyMeshBounds() {
    while (auto* first = BoundingDirtyMeshData().first) UpdateMeshDataBounding(*first->owner);
}

void RefreshMeshBounding(MeshData& mesh) {
    for (std::uint32_t i = 0; i < mesh.surfaceCount; ++i) {
        SurfaceRecord* surface = MeshSurfaceAt(mesh, i);
        // Surface boxes are brought up to date first, because the mesh box is merged from them.
        if (surface->flags & kSurfBoundsListed) FlushSurfaceBounds(*surface);
    }
    UpdateMeshDataBounding(mesh);
}

void SwitchMeshCustomBounding(MeshData& mesh, std::uint32_t on) {
    const std::uint32_t current = (mesh.flags & kMeshCustomBounding) != 0 ? 1 : 0;
    if (on == current) return;
    if (current == 0) {
        // Marked and refreshed while the custom flag is still off, so the box comes from the
        // surfaces and the custom box starts out equal to it.
        MarkMeshDataBoundingDirty(mesh);
        RefreshMeshBounding(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            mesh.customBox[axis] = mesh.box.low[axis];
            mesh.customBox[3 + axis] = mesh.box.high[axis];
        }
        mesh.flags |= kMeshCustomBounding;
    } else {
        mesh.flags &= ~kMeshCustomBounding;
    }
    // The refresh above used up the earlier mark, so switching on needs a new one; after switching
    // off, the next update returns to the surfaces' boxes.
    MarkMeshDataBoundingDirty(mesh);
}

}  // namespace orv::geometry
