#pragma once
// Bone bytes and blend weights of single vertices, and the skinned-vertex bits that follow them:
// a vertex whose bones the device cannot blend is skinned on the CPU.
#include <cstdint>

#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

inline constexpr std::uint32_t kMaxBoneSlots = 110;

// The device's blending capacity: blend matrices M and the highest blend matrix index X (0: no
// indexed blending). Without a device both are 0.
struct BlendCapacity {
    std::uint32_t matrices = 0;
    std::uint32_t highestIndex = 0;
};
BlendCapacity DeviceBlendCapacity();

// Whether the device cannot blend bone position k (0 to 3) of the vertex with that slot.
bool VertexNeedsSoftwareSkinning(const SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t position,
                                 std::uint32_t slot);
// Weight number 1 to 3 addresses bone byte 0 to 2, 0 the fourth; slots 0 to 110.
void AssignVertexBone(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot);
// Weight number 1 to 3; a negative value or NaN becomes 0.
void AssignVertexWeight(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value);
// Negative weights become 0; three weights above 1 in sum are scaled to sum 1.
void ClampVertexWeights(SurfaceRecord& surface, std::uint32_t vertex);

}  // namespace orv::geometry
