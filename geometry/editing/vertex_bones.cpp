// The plain bone steps and the hand-over of a vertex's bone bytes and weights.
#include "geometry/editing/vertex_bones.h"

namespace orv::geometry {
namespace {

inline constexpr std::uint32_t kMaxBoneSlot = 110;

void StoreBone(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot) {
    if (slot > kMaxBoneSlot || vertex >= surface.vertexCount || weightNumber > 3) return;
    const std::uint32_t position = (weightNumber + 3) % 4;
    surface.vertices[vertex].boneIndices[position] = static_cast<std::uint8_t>(slot);
    InvalidateSurfaceVertexCaches(surface);
}

void StoreWeight(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value) {
    if (weightNumber < 1 || weightNumber > 3 || vertex >= surface.vertexCount) return;
    if (!(value >= 0.0f)) value = 0.0f;  // negative or not a number
    surface.vertices[vertex].blendWeights[weightNumber - 1] = value;
    InvalidateSurfaceVertexCaches(surface);
}

AssignBoneStep g_bone = StoreBone;
AssignWeightStep g_weight = StoreWeight;

}  // namespace

void SetVertexBoneSteps(AssignBoneStep bone, AssignWeightStep weight) {
    g_bone = bone != nullptr ? bone : StoreBone;
    g_weight = weight != nullptr ? weight : StoreWeight;
}

void AssignBoneOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot) {
    g_bone(surface, vertex, weightNumber, slot);
}

void AssignWeightOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value) {
    g_weight(surface, vertex, weightNumber, value);
}

void AssignBonesFrom(SurfaceRecord& surface, std::uint32_t vertex, const EngineVertex& from, bool onlyBound) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint8_t slot = from.boneIndices[k];
        if (onlyBound && slot == 0) continue;
        const std::uint32_t weightNumber = (k + 1) % 4;
        AssignBoneOfVertex(surface, vertex, weightNumber, slot);
        if (k < 3) AssignWeightOfVertex(surface, vertex, weightNumber, slot != 0 ? from.blendWeights[k] : 0.0f);
    }
}

}  // namespace orv::geometry
