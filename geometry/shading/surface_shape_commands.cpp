// The normal, tangent, vertex weight and bone slot commands. Surface handles have been checked as
// live surfaces by the validating entries; vertex, weight and slot numbers out of range do nothing
// (setters) or give 0 (getters).
#include <cstring>

#include "base/handles.h"
#include "gen/commands/surface_shading.h"
#include "geometry/meshes/surface_bones.h"
#include "geometry/shading/surface_normals.h"
#include "geometry/shading/surface_tangents.h"
#include "geometry/shading/vertex_weights.h"

namespace orv::cmd {

using geometry::SurfaceRecord;

namespace {

SurfaceRecord& Surf(std::uintptr_t surface) { return *FromHandle<SurfaceRecord>(surface); }
// Only the low byte decides, so 1 and -1 are true while 256 (0x100) counts as false.
bool Truth(std::int32_t value) { return (value & 0xFF) != 0; }
// A negative number wraps to a huge one (-1 becomes 4,294,967,295), so a single upper-bound test
// rejects both negative and too-large input.
std::uint32_t Unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void UpdateSurfaceNormals(std::uintptr_t s, std::int32_t smooth, float angle) {
    geometry::RecalculateSurfaceNormals(Surf(s), Truth(smooth), angle);
}
void UpdateSurfaceBinormalsAndTangents(std::uintptr_t s, std::int32_t split) {
    geometry::UpdateSurfaceTangents(Surf(s), Truth(split));
}

// Runs over the whole surface; vertices whose weights already fit are left alone and do not
// invalidate the vertex caches.
void UpdateSurfaceWeights(std::uintptr_t s) {
    SurfaceRecord& surface = Surf(s);
    for (std::uint32_t v = 0; v < surface.vertexCount; ++v) geometry::ClampVertexWeights(surface, v);
}
void UpdateVertexWeight(std::uintptr_t s, std::int32_t vertex) {
    geometry::ClampVertexWeights(Surf(s), Unsigned(vertex));
}

// A negative slot arrives as a value above the highest slot, so AssignVertexBone returns without
// touching the vertex.
void SetVertexBoneInd(std::uintptr_t s, std::int32_t vertex, std::int32_t weightNumber, std::int32_t slot) {
    geometry::AssignVertexBone(Surf(s), Unsigned(vertex), Unsigned(weightNumber), Unsigned(slot));
}
void SetVertexWeight(std::uintptr_t s, std::int32_t vertex, std::int32_t weightNumber, float value) {
    geometry::AssignVertexWeight(Surf(s), Unsigned(vertex), Unsigned(weightNumber), value);
}
std::int32_t GetVertexBoneInd(std::uintptr_t s, std::int32_t vertex, std::int32_t weightNumber) {
    const SurfaceRecord& surface = Surf(s);
    // The weight number is compared unsigned, which also keeps negatives away from the remainder
    // below.
    if (Unsigned(vertex) >= surface.vertexCount || Unsigned(weightNumber) > 3) return 0;
    // Weight numbers 1, 2 and 3 read bytes 0, 1 and 2, and number 0 reads byte 3. This must match
    // PositionOf in the vertex weight code, which the setter uses.
    return surface.vertices[vertex].boneIndices[(weightNumber + 3) % 4];
}
float GetVertexWeight(std::uintptr_t s, std::int32_t vertex, std::int32_t weightNumber) {
    const SurfaceRecord& surface = Surf(s);
    // Unlike the bone getter, number 0 is refused here: the fourth weight is not stored, it is
    // what the other three leave of 1.
    if (Unsigned(vertex) >= surface.vertexCount || weightNumber < 1 || weightNumber > 3) return 0.0f;
    return surface.vertices[vertex].blendWeights[weightNumber - 1];
}

// Bone slots: binding with a given offset (16 floats) or one worked out from the current poses.
void SetSurfaceBone(std::uintptr_t s, std::uintptr_t bone, std::int32_t slot, float* offset) {
    geometry::BindSurfaceBone(Surf(s), scene::AsBone(FromHandle<scene::EntityRecord>(bone)), Unsigned(slot), offset);
}
std::int32_t GetSurfaceBoneCount(std::uintptr_t s) { return static_cast<std::int32_t>(Surf(s).boundBoneCount); }
std::uintptr_t GetSurfaceBone(std::uintptr_t s, std::int32_t slot) {
    return ToHandle(geometry::SurfaceBoneAt(Surf(s), Unsigned(slot)));
}
void GetSurfaceBoneOffsetMatrix(std::uintptr_t s, float* out, std::int32_t slot) {
    const geometry::BoneSlotMatrices* matrices = geometry::SurfaceBoneMatrices(Surf(s), Unsigned(slot));
    // Without matrices for the slot the caller's 16 floats keep what they held.
    if (matrices != nullptr && out != nullptr) std::memcpy(out, matrices->offset.m, sizeof matrices->offset.m);
}

}  // namespace orv::cmd
