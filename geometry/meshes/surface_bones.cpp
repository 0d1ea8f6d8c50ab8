// Binding and unbinding bone slots, the tables that exist while any slot is bound, and the steps
// by which bones reach the surfaces bound to them.
#include "geometry/meshes/surface_bones.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "geometry/meshes/mesh_data.h"
#include "render/facade/device/facade_state.h"
#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"

namespace orv::geometry {
namespace {

// Null when memory runs out, which leaves the surface without tables. Each link gets its owner
// here, before any binding, because UnbindBoneLink is handed nothing but a link and finds the
// surface through it.
SurfaceBoneTables* MakeBoneTables(SurfaceRecord& surface) {
    auto* tables = new (std::nothrow) SurfaceBoneTables();
    if (tables == nullptr) return nullptr;
    for (auto& link : tables->links) link.owner = &surface;
    for (BoneSlotMatrices& m : tables->matrices) {
        render::Mat4Identity(m.offset);
        render::Mat4Identity(m.combined);
        render::Mat4Identity(m.palette);
    }
    return tables;
}

// Null for a surface in no mesh data, or in mesh data that no entity uses; BindSurfaceBone then
// refuses to bind.
scene::EntityRecord* FirstInstance(const SurfaceRecord& surface) {
    if (surface.owner == nullptr || surface.owner->instances.first == nullptr) return nullptr;
    return surface.owner->instances.first->owner;
}

}  // namespace

BlendCapacity DeviceBlendCapacity() {
    const render::facade::RenderStateCache* cache = render::facade::Facade().stateCache;
    if (cache == nullptr || render::facade::Facade().device == nullptr) return {};
    return {cache->caps.maxVertexBlendMatrices, cache->caps.maxVertexBlendMatrixIndex};
}

// A highest index of 0 with 4 blend matrices gives max(1, 4) = 4; an index of 255 gives 256.
// Without a device the result is 1, so that the test slot < 1 in BindSurfaceBone counts no slot as
// a hardware slot.
std::uint32_t HardwareMatrixCount() {
    const BlendCapacity device = DeviceBlendCapacity();
    return std::max(device.highestIndex + 1, device.matrices);
}

void BindSurfaceBone(SurfaceRecord& surface, scene::BoneRecord* bone, std::uint32_t slot, const float* offset) {
    if (slot < 1 || slot > kMaxBoneSlots) return;
    scene::EntityRecord* instance = FirstInstance(surface);
    if (surface.boneTables == nullptr) {
        // Tables are made only for a bone that can be bound, so that they never exist without a
        // bound slot.
        if (bone == nullptr || instance == nullptr) return;
        surface.boneTables = MakeBoneTables(surface);
        if (surface.boneTables == nullptr) return;
    }
    SurfaceBoneTables& tables = *surface.boneTables;
    const std::uint32_t s = slot - 1;
    scene::BoneRecord* held = tables.bones[s];
    // Covers emptying a slot that is empty already, so `held` is not null in the unbinding branch
    // below. The same bone bound again keeps its first offset, even when a new one is passed.
    if (held == bone) return;
    // A count of 4 makes slots 1 to 3 hardware slots; slot 4 is not one.
    const bool hardwareSlot = slot < HardwareMatrixCount();
    if (bone != nullptr) {
        if (instance == nullptr) return;
        // The slot has one link, so it must leave the old bone's list before it can join the new
        // one's. Swapping bones changes neither count.
        if (held != nullptr) {
            scene::RemoveBoundSurface(*held, tables.links[s]);
        } else {
            ++surface.boundBoneCount;
            if (hardwareSlot) ++surface.hardwareBoneCount;
        }
        tables.bones[s] = bone;
        scene::AddBoundSurface(*bone, tables.links[s]);
        render::Matrix4x4& m = tables.matrices[s].offset;
        if (offset != nullptr) {
            std::memcpy(m.m, offset, sizeof m.m);  // program memory of any alignment
        } else {
            // With row vectors the left matrix applies first: mesh to world, then world to bone.
            // For a mesh at x = 10 and a bone at x = 12, a vertex at x = 3 goes to 13 and then to
            // 1.
            render::Mat4Multiply(m, scene::GetEntWorldMatrix(*instance), scene::GetEntInverseWorldMatrix(*bone));
        }
    } else {
        scene::RemoveBoundSurface(*held, tables.links[s]);
        tables.bones[s] = nullptr;
        // The hardware count is asked for again on each call and may differ from the one at bind
        // time, so the test against 0 keeps the counter from wrapping.
        if (hardwareSlot && surface.hardwareBoneCount > 0) --surface.hardwareBoneCount;
        // The tables exist exactly as long as a slot is bound. After the delete the references
        // `tables` and `held`'s link are gone and must not be used.
        if (--surface.boundBoneCount == 0) {
            delete surface.boneTables;
            surface.boneTables = nullptr;
            surface.hardwareBoneCount = 0;
        }
    }
    // Vertices skinned with the old set of bones no longer hold, so the derived arrays go and the
    // vertices are marked for upload.
    InvalidateSurfaceVertexCaches(surface);
}

void UnbindAllSurfaceBones(SurfaceRecord& surface) {
    // The last unbinding deletes the tables and brings the count to 0, which ends the loop early;
    // SurfaceBoneAt reads the table pointer anew at each step.
    for (std::uint32_t slot = 1; slot <= kMaxBoneSlots && surface.boundBoneCount > 0; ++slot)
        if (SurfaceBoneAt(surface, slot) != nullptr) BindSurfaceBone(surface, nullptr, slot, nullptr);
}

scene::BoneRecord* SurfaceBoneAt(const SurfaceRecord& surface, std::uint32_t slot) {
    if (surface.boneTables == nullptr || slot < 1 || slot > kMaxBoneSlots) return nullptr;
    return surface.boneTables->bones[slot - 1];
}

const BoneSlotMatrices* SurfaceBoneMatrices(const SurfaceRecord& surface, std::uint32_t slot) {
    if (surface.boneTables == nullptr || slot < 1 || slot > kMaxBoneSlots) return nullptr;
    return &surface.boneTables->matrices[slot - 1];
}

// The link's place among the surface's links is the slot.
void UnbindBoneLink(ListNode<SurfaceRecord>& link, scene::BoneRecord&) {
    auto& surface = *link.owner;
    if (surface.boneTables == nullptr) return;
    // The distance from the start of the link array is the slot less one: the link at index 4
    // belongs to slot 5.
    const std::ptrdiff_t index = &link - surface.boneTables->links.data();
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(kMaxBoneSlots)) return;
    BindSurfaceBone(surface, nullptr, static_cast<std::uint32_t>(index) + 1, nullptr);
}

void MarkSurfaceForReskin(SurfaceRecord& surface) {
    // Leaves alone a surface with neither skinned-vertex bits nor the software-bone mode.
    if (surface.skinnedVertexBits == nullptr && (surface.flags & kSurfSoftwareBones) == 0) return;
    surface.anyDirty = true;
    surface.animatedFrameStamp = scene::FrameCounter();
}

}  // namespace orv::geometry
