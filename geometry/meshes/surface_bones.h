#pragma once
// The bone slots of a surface: slots 1 to 110, each bound to a bone entity with an offset matrix
// that takes a vertex from mesh space to the bone's space at bind time. A bound slot's link sits in
// the bone's bound-surfaces list, so that the bone finds its surfaces when it moves or goes.
#include <array>
#include <cstdint>

#include "base/intrusive_list.h"
#include "geometry/meshes/surface_record.h"
#include "render/math/math_types.h"
#include "scene/bones/bone_record.h"

namespace orv::geometry {

inline constexpr std::uint32_t kMaxBoneSlots = 110;

// The device's blending capacity: blend matrices M and the highest blend matrix index X (0: no
// indexed blending). Without a device both are 0.
struct BlendCapacity {
    std::uint32_t matrices = 0;
    std::uint32_t highestIndex = 0;
};
BlendCapacity DeviceBlendCapacity();
// The hardware matrix count H: the larger of X + 1 and M.
std::uint32_t HardwareMatrixCount();

// Per slot, three row-vector matrices: offset (mesh space to bone space at bind time), combined
// (offset x the bone's render matrix, world space) and palette (combined x the inverse mesh
// matrix, mesh space). All three start as identity.
struct BoneSlotMatrices {
    render::Matrix4x4 offset{};
    render::Matrix4x4 combined{};
    render::Matrix4x4 palette{};
};

// Index s holds slot s + 1. Link s is owned by the surface.
struct SurfaceBoneTables {
    std::array<ListNode<SurfaceRecord>, kMaxBoneSlots> links{};
    std::array<scene::BoneRecord*, kMaxBoneSlots> bones{};
    std::array<BoneSlotMatrices, kMaxBoneSlots> matrices{};
};

// Binds (bone) or empties (null) slot 1 to 110; other slots do nothing. Binding needs an owner
// with at least one instance. Without `offset` (16 floats) the offset is the first instance's world
// matrix times the bone's inverse world matrix.
void BindSurfaceBone(SurfaceRecord& surface, scene::BoneRecord* bone, std::uint32_t slot, const float* offset);
// Empties every bound slot (teardown).
void UnbindAllSurfaceBones(SurfaceRecord& surface);
// The bone in slot 1 to 110, or null.
scene::BoneRecord* SurfaceBoneAt(const SurfaceRecord& surface, std::uint32_t slot);
// The slot's matrices, or null without slot tables or for a slot outside 1 to 110.
const BoneSlotMatrices* SurfaceBoneMatrices(const SurfaceRecord& surface, std::uint32_t slot);

// What the surfaces do for their bones (the bones' ports): a destroyed bone empties the slot whose
// link is given, and a moved bone marks a surface skinned on the processor for skinning again
// (any-dirty, the frame counter as its animated frame stamp).
void UnbindBoneLink(ListNode<SurfaceRecord>& link, scene::BoneRecord& bone);
void MarkSurfaceForReskin(SurfaceRecord& surface);

}  // namespace orv::geometry
