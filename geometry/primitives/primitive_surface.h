#pragma once
// The steps every primitive builder shares: a new surface with arrays of exactly the counts asked
// for (cleared), the vertex writer, and the finish that makes every vertex white and opaque and
// marks the triangles, the box and the buffers for their next refresh.
#include <cstdint>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"

namespace orv::geometry {

// Angles of the builders, degrees to radians.
inline constexpr double kPrimitiveRadians = 0.017453292;

// A new surface attached to the entity's mesh data (none: unattached) holding `vertices` cleared
// vertices and `triangles` cleared triangles, with room for one more of each. Null, with nothing
// left behind, without a DX window or memory.
SurfaceRecord* BeginPrimitiveSurface(MeshEntity* entity, std::uint32_t vertices, std::uint32_t triangles);

// Position and the same (u, v) in texture-coordinate sets 0 to 3; the rest of the vertex stays as
// it is.
void SetPrimitiveVertex(EngineVertex& vertex, double x, double y, double z, double u, double v);

inline void SetTriangle(SurfaceRecord& surface, std::uint32_t triangle, std::uint32_t a, std::uint32_t b,
                        std::uint32_t c) {
    std::uint16_t* at = surface.indices + std::size_t{3} * triangle;
    at[0] = static_cast<std::uint16_t>(a);
    at[1] = static_cast<std::uint16_t>(b);
    at[2] = static_cast<std::uint16_t>(c);
}

// Normals from the finished geometry: each vertex the normalised sum of the face normals of the
// triangles that use it. The vertices stay as they were written, in number and order.
void AveragePrimitiveNormals(SurfaceRecord& surface);

// Every vertex white with alpha 255 (the alpha-vertex count ends at 0 and the render class follows),
// the triangle count synced, the box marked stale and both buffers marked for upload.
void FinishPrimitiveSurface(SurfaceRecord& surface);

}  // namespace orv::geometry
