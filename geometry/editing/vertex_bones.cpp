// The plain bone steps and the hand-over of a vertex's bone bytes and weights.
#include "geometry/editing/vertex_bones.h"

#include "geometry/editing/editing_ports.h"

namespace orv::geometry {

// Inclusive limit: slot 110 is stored and 111 is refused. It also ensures that the narrowing to
// one byte loses nothing.
inline constexpr std::uint32_t kMaxBoneSlot = 110;

void StoreVertexBone(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot) {
    if (slot > kMaxBoneSlot || vertex >= surface.vertexCount || weightNumber > 3) return;
    // Rotates the weight number into a byte position: 1, 2 and 3 give 0, 1 and 2, while 0 gives 3.
    const std::uint32_t position = (weightNumber + 3) % 4;
    surface.vertices[vertex].boneIndices[position] = static_cast<std::uint8_t>(slot);
    InvalidateSurfaceVertexCaches(surface);
}

void StoreVertexWeight(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value) {
    // Weight number 0 is refused because the fourth bone has no stored weight; 1 to 3 map to
    // entries 0 to 2.
    if (weightNumber < 1 || weightNumber > 3 || vertex >= surface.vertexCount) return;
    if (!(value >= 0.0f)) value = 0.0f;  // negative or not a number
    surface.vertices[vertex].blendWeights[weightNumber - 1] = value;
    InvalidateSurfaceVertexCaches(surface);
}

void AssignBoneOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot) {
    GetEditingPorts().assignVertexBone(surface, vertex, weightNumber, slot);
}

void AssignWeightOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value) {
    GetEditingPorts().assignVertexWeight(surface, vertex, weightNumber, value);
}

void AssignBonesFrom(SurfaceRecord& surface, std::uint32_t vertex, const EngineVertex& from, bool onlyBound) {
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::uint8_t slot = from.boneIndices[k];
        // Skips the weight as well as the bone byte, so the target's weight at this place stays
        // untouched.
        if (onlyBound && slot == 0) continue;
        // Inverse of the mapping in StoreVertexBone: byte positions 0, 1, 2 and 3 give weight
        // numbers 1, 2, 3 and 0.
        const std::uint32_t weightNumber = (k + 1) % 4;
        AssignBoneOfVertex(surface, vertex, weightNumber, slot);
        // The last position has a bone byte but no weight, hence the limit of three.
        if (k < 3) AssignWeightOfVertex(surface, vertex, weightNumber, slot != 0 ? from.blendWeights[k] : 0.0f);
    }
}

}  // namespace orv::geometry
