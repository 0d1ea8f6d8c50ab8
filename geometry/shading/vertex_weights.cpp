// Bone bytes, weights and the skinned-vertex bit of each vertex.
#include "geometry/shading/vertex_weights.h"

#include <cmath>

#include "geometry/shading/surface_vertices.h"

namespace orv::geometry {
namespace {

// Numbers 1, 2, 3 and 0 become positions 0, 1, 2 and 3; number 0 names the fourth bone.
std::uint32_t PositionOf(std::uint32_t weightNumber) { return (weightNumber + 3) % 4; }

float WeightAt(const EngineVertex& v, std::uint32_t position) {
    if (position < 3) return v.blendWeights[position];
    return 1.0f - v.blendWeights[0] - v.blendWeights[1] - v.blendWeights[2];
}

}  // namespace

bool VertexNeedsSoftwareSkinning(const SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t position,
                                 std::uint32_t slot) {
    const BlendCapacity device = DeviceBlendCapacity();
    if (device.matrices == 0) return true;
    // A bone without weight does not move the vertex, so its slot cannot force CPU skinning. The
    // negated test treats NaN the same way.
    if (!(WeightAt(surface.vertices[vertex], position) > 0.0f)) return false;
    if (device.highestIndex > 0) return slot > device.highestIndex;
    // Without indexed blending each position has one fixed matrix: positions 0, 1 and 2 need slots
    // 1, 2 and 3, and position 3 needs slot 0. Any other slot has to be skinned on the CPU.
    return slot != (position + 1) % 4;
}

void AssignVertexBone(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot) {
    if (slot > kMaxBoneSlots || vertex >= surface.vertexCount || weightNumber > 3) return;
    const std::uint32_t k = PositionOf(weightNumber);
    EngineVertex& v = surface.vertices[vertex];
    if (VertexNeedsSoftwareSkinning(surface, vertex, k, slot)) {
        // Marked before the bone byte is written: without memory the old slot stays, and the byte
        // and the bit still agree.
        if (!SetSkinnedBit(surface, vertex, true)) return;
    } else if (SkinnedBit(surface, vertex)) {
        bool othersNeedIt = false;
        // Position k is left out because its stored byte is still the old slot; the new one was
        // judged above. The bit is cleared only if none of the other three needs it.
        for (std::uint32_t other = 0; other < 4 && !othersNeedIt; ++other)
            if (other != k) othersNeedIt = VertexNeedsSoftwareSkinning(surface, vertex, other, v.boneIndices[other]);
        if (!othersNeedIt) SetSkinnedBit(surface, vertex, false);
    }
    v.boneIndices[k] = static_cast<std::uint8_t>(slot);
    InvalidateSurfaceVertexCaches(surface);
}

void AssignVertexWeight(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value) {
    if (weightNumber < 1 || weightNumber > 3 || vertex >= surface.vertexCount) return;
    // The negated test turns NaN into 0 along with negative values. Values above 1 are stored as
    // given.
    if (!(value >= 0.0f)) value = 0.0f;
    EngineVertex& v = surface.vertices[vertex];
    if (v.blendWeights[weightNumber - 1] == value) return;
    v.blendWeights[weightNumber - 1] = value;
    // Assigning the same slot again re-evaluates the skinned bit and invalidates the caches. The
    // new weight must be stored first, because that check reads it.
    AssignVertexBone(surface, vertex, weightNumber, v.boneIndices[weightNumber - 1]);
}

void ClampVertexWeights(SurfaceRecord& surface, std::uint32_t vertex) {
    if (vertex >= surface.vertexCount) return;
    float* w = surface.vertices[vertex].blendWeights;
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // Negatives go before the sum is taken, or they would hide an excess: -0.5, 1 and 0.25 add
        // up to 0.75, but to 1.25 once cleared, which scales them to 0, 0.8 and 0.2.
        if (w[i] >= 0.0f) continue;
        w[i] = 0.0f;
        changed = true;
    }
    const float sum = w[0] + w[1] + w[2];
    // A sum below 1 is left as it is, since the fourth bone takes the rest.
    if (sum > 1.0f) {
        const float scale = 1.0f / sum;
        for (int i = 0; i < 3; ++i) w[i] *= scale;
        changed = true;
    }
    // Cleared negatives change the vertex as much as scaling does: the buffers must see them.
    if (changed) InvalidateSurfaceVertexCaches(surface);
}

}  // namespace orv::geometry
