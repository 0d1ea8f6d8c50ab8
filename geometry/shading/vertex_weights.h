#pragma once
// Bone bytes and blend weights of single vertices, and the skinned-vertex bits that follow them:
// a vertex whose bones the device cannot blend is skinned on the CPU.
#include <cstdint>

#include "geometry/meshes/surface_bones.h"
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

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
