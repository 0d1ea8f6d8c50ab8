#pragma once
// Vertex normals rebuilt from the triangles: plain averaging over shared vertices, or smoothing
// that welds corners across edges whose faces meet within an angle.
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// From this many triangles on the smoothing pass is not run (its corner numbers must stay below
// 65,536) and plain averaging is used instead.
inline constexpr std::uint32_t kSmoothingTriangleLimit = 21846;

// Plain: each vertex gets the normalised sum of the unit face normals of the triangles that use
// it. Smoothing: corners of triangles that share an edge by position and meet within `angle`
// degrees share one averaged normal and, when their vertices agree in everything but position and
// normal, one vertex; other corners get vertices of their own with their face normal.
void RecalculateSurfaceNormals(SurfaceRecord& surface, bool smooth, float angle);

}  // namespace orv::geometry
