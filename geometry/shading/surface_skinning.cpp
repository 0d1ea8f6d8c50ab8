// CPU skinning of single vertices and of a surface's vertex run.
#include "geometry/shading/surface_skinning.h"

#include <algorithm>
#include <cstring>

#include "render/math/matrix_ops.h"

namespace orv::geometry {

void SkinVertex(EngineVertex& out, const EngineVertex& in, const render::Matrix4x4* palettes, bool indexedBlending) {
    std::memcpy(&out, &in, sizeof(EngineVertex));
    const float weights[4] = {in.blendWeights[0], in.blendWeights[1], in.blendWeights[2],
                              1.0f - in.blendWeights[0] - in.blendWeights[1] - in.blendWeights[2]};
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        render::Vector3 p{in.position[0], in.position[1], in.position[2]};
        const std::uint8_t slot = in.boneIndices[k];
        if (slot != 0 && slot <= kMaxBoneSlots) render::TransformCoord(p, palettes[slot]);
        sum[0] += p.x * weights[k];
        sum[1] += p.y * weights[k];
        sum[2] += p.z * weights[k];
    }
    std::memcpy(out.position, sum, sizeof sum);
    if (indexedBlending) {
        std::memset(out.boneIndices, 0, sizeof out.boneIndices);
    } else {
        std::memset(out.blendWeights, 0, sizeof out.blendWeights);
    }
}

void FillSkinnedVertices(SurfaceRecord& surface, const render::Matrix4x4* palettes, EngineVertex* destination) {
    const bool indexed = DeviceBlendCapacity().highestIndex > 0;
    const std::uint32_t count = surface.vertexCount;
    const EngineVertex* source = surface.vertices;
    if (surface.skinnedVertexCount >= count || (surface.flags & kSurfSoftwareBones)) {
        for (std::uint32_t v = 0; v < count; ++v) SkinVertex(destination[v], source[v], palettes, indexed);
        surface.verticesFinal = surface.noHardwareBlending = true;
        return;
    }
    surface.verticesFinal = surface.noHardwareBlending;
    if (surface.skinnedVertexBits == nullptr) {
        if (count != 0) std::memcpy(destination, source, count * sizeof(EngineVertex));
        return;
    }
    for (std::uint32_t first = 0; first < count; first += 32) {
        const std::uint32_t word = surface.skinnedVertexBits[first / 32];
        const std::uint32_t run = std::min(32u, count - first);
        if (word == 0) {
            std::memcpy(destination + first, source + first, run * sizeof(EngineVertex));
            continue;
        }
        for (std::uint32_t byte = 0; byte * 8 < run; ++byte) {
            const std::uint32_t bits = (word >> (8 * byte)) & 0xFF;
            const std::uint32_t start = first + 8 * byte;
            const std::uint32_t length = std::min(8u, count - start);
            if (bits == 0) {
                std::memcpy(destination + start, source + start, length * sizeof(EngineVertex));
                continue;
            }
            for (std::uint32_t i = 0; i < length; ++i) {
                if ((bits >> i) & 1u) {
                    SkinVertex(destination[start + i], source[start + i], palettes, indexed);
                } else {
                    destination[start + i] = source[start + i];
                }
            }
        }
    }
}

}  // namespace orv::geometry
