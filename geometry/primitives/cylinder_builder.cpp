// The cylinder: cap vertices in top-bottom pairs, then the side pairs with the seam repeated; the
// two caps as fans, then the side strip. Its normals are written here: up, down and outwards.
#include <cmath>

#include "geometry/primitives/primitive_builders.h"
#include "geometry/primitives/primitive_surface.h"

namespace orv::geometry {
namespace {

// Stores the vector as given, without normalising, so callers must pass unit length.
void SetNormal(EngineVertex& vertex, double x, double y, double z) {
    vertex.normal[0] = static_cast<float>(x);
    vertex.normal[1] = static_cast<float>(y);
    vertex.normal[2] = static_cast<float>(z);
}

}  // namespace

SurfaceRecord* BuildCylinderGeometry(MeshEntity* entity, std::int32_t segments) {
    const std::uint32_t s = CylinderSegments(segments);
    // The caps take 2s vertices and the sides 2(s + 1); the caps take 2(s - 2) triangles and the
    // sides 2s. With s = 4 that is 18 vertices and 12 triangles.
    SurfaceRecord* surface = BeginPrimitiveSurface(entity, 4 * s + 2, 4 * s - 4);
    if (surface == nullptr) return nullptr;
    EngineVertex* v = surface->vertices;
    const double step = -(360.0 / s);
    for (std::uint32_t k = 0; k < s; ++k) {
        const double a = k * step * kPrimitiveRadians;
        const double x = 0.5 * std::cos(a);
        const double z = 0.5 * std::sin(a);
        SetPrimitiveVertex(v[2 * k], x, 0.5, z, x + 0.5, z + 0.5);
        SetNormal(v[2 * k], 0.0, 1.0, 0.0);
        SetPrimitiveVertex(v[2 * k + 1], x, -0.5, z, x + 0.5, z + 0.5);
        SetNormal(v[2 * k + 1], 0.0, -1.0, 0.0);
    }
    // The sides repeat the rim positions because a vertex holds one normal, and here it points
    // outwards instead of up or down.
    for (std::uint32_t k = 0; k <= s; ++k) {
        const double a = k * step * kPrimitiveRadians;
        const double c = std::cos(a);
        const double n = std::sin(a);
        const double u = k * 3.14 / s;
        EngineVertex& top = v[2 * s + 2 * k];
        EngineVertex& bottom = v[2 * s + 2 * k + 1];
        SetPrimitiveVertex(top, 0.5 * c, 0.5, 0.5 * n, u, 1.0);
        SetPrimitiveVertex(bottom, 0.5 * c, -0.5, 0.5 * n, u, 0.0);
        SetNormal(top, c, 0.0, n);
        SetNormal(bottom, c, 0.0, n);
    }
    std::uint32_t t = 0;
    // Even indices are the top cap, odd ones the bottom. With s = 4 the top fan is (0, 2, 4), (0,
    // 4, 6) and the bottom one, in reverse order to face down, (1, 5, 3), (1, 7, 5).
    for (std::uint32_t j = 0; j + 4 < 2 * s; j += 2) SetTriangle(*surface, t++, 0, j + 2, j + 4);
    for (std::uint32_t j = 0; j + 4 < 2 * s; j += 2) SetTriangle(*surface, t++, 1, j + 5, j + 3);
    // Each step moves one vertex along the strip, and odd steps swap the last two indices to keep
    // the winding: with s = 4, (10, 8, 9) then (11, 10, 9). The last step reaches d + 2 = 4s + 1,
    // the final vertex.
    for (std::uint32_t i = 0; i < 2 * s; ++i) {
        const std::uint32_t d = 2 * s + i;
        if (i % 2 == 0) {
            SetTriangle(*surface, t++, d + 2, d, d + 1);
        } else {
            SetTriangle(*surface, t++, d + 2, d + 1, d);
        }
    }
    // The normals are not averaged first, as that would overwrite those written above.
    FinishPrimitiveSurface(*surface);
    return surface;
}

}  // namespace orv::geometry
