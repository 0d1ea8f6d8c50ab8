#pragma once
// Tangents and binormals from the texture coordinates of set 0, for normal mapping.
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// Components of a split vertex's tangent or binormal must all differ by this much from what the
// vertex holds before the vertex is split.
inline constexpr float kTangentSplitDifference = 0.02f;

// Computes the tangent and binormal of every triangle corner. Without `split` a vertex shared by
// several triangles keeps the values of the last one; with it a corner whose values disagree
// with what its vertex already holds gets a copy of the vertex of its own, appended while the
// surface can grow (not locked, below 65,535 vertices). Degenerate texture coordinates give zero
// vectors, never NaN.
void UpdateSurfaceTangents(SurfaceRecord& surface, bool split);

}  // namespace orv::geometry
