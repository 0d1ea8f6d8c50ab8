// The cone: apex and rim, side triangles and a fan over the base, turned to point along -z.
#include <cmath>

#include "geometry/editing/surface_editing.h"
#include "geometry/primitives/primitive_builders.h"
#include "geometry/primitives/primitive_surface.h"

namespace orv::geometry {

SurfaceRecord* BuildConeGeometry(MeshEntity* entity, std::int32_t segments) {
    const std::uint32_t s = ConeSegments(segments);
    // The s side triangles and the s - 2 of the base fan add up to 2s - 2: with s = 4, 5 vertices
    // and 6 triangles.
    SurfaceRecord* surface = BeginPrimitiveSurface(entity, s + 1, 2 * s - 2);
    if (surface == nullptr) return nullptr;
    SetPrimitiveVertex(surface->vertices[0], 0.0, 0.5, 0.0, 0.5, 0.5);
    const double step = -(360.0 / s);
    for (std::uint32_t k = 0; k < s; ++k) {
        const double a = k * step * kPrimitiveRadians;
        const double x = 0.5 * std::cos(a);
        const double z = 0.5 * std::sin(a);
        SetPrimitiveVertex(surface->vertices[k + 1], x, -0.5, z, x + 0.5, z + 0.5);
    }
    std::uint32_t t = 0;
    // Vertex 0 is the apex and the rim is 1 to s, so the last side wraps to rim vertex 1: with s =
    // 4 it is (0, 4, 1).
    for (std::uint32_t w = 0; w < s; ++w) SetTriangle(*surface, t++, 0, w + 1, w + 2 == s + 1 ? 1 : w + 2);
    // The fan starts at rim vertex 1 and runs against the side order, to face away from the apex:
    // (1, 3, 2), (1, 4, 3) for s = 4.
    for (std::uint32_t k = 2; k < s; ++k) SetTriangle(*surface, t++, 1, k + 1, k);
    const float turn[3] = {-90.0f, 0.0f, 0.0f};
    RotateSurfaceVertices(*surface, turn);
    AveragePrimitiveNormals(*surface);
    FinishPrimitiveSurface(*surface);
    return surface;
}

}  // namespace orv::geometry
