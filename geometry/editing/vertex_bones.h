#pragma once
// The bone bytes and weights of one vertex, as the editing operations hand them on through the
// editing ports (EditingPorts): the bone code keeps the skinned-vertex bits while it stores them;
// without it the plain steps store the byte and the weight and keep no bits.
#include <cstdint>

#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// Weight numbers 1 to 3 address bone bytes 0 to 2 and the stored weights; weight number 0 the
// fourth bone byte.
void AssignBoneOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot);
void AssignWeightOfVertex(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value);

// Hands the four bone bytes and three weights of `from` to vertex `vertex` through the steps; a
// weight whose bone byte is 0 is stored as 0. With `onlyBound` a bone byte of 0 is not handed on
// (the vertex already holds 0 there).
void AssignBonesFrom(SurfaceRecord& surface, std::uint32_t vertex, const EngineVertex& from, bool onlyBound);

}  // namespace orv::geometry
