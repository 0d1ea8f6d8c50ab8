// The plane grid: (s + 2)^2 vertices written column by column with the rows inner, and the two
// triangles of each cell in the same order, facing +y.
#include "geometry/primitives/primitive_builders.h"
#include "geometry/primitives/primitive_surface.h"

namespace orv::geometry {

SurfaceRecord* BuildPlaneGeometry(MeshEntity* entity, float sizeX, float sizeZ, std::int32_t segments) {
    const std::uint32_t s = PlaneSegments(segments);
    const std::uint32_t n = s + 1;  // cells per side
    const std::uint32_t side = s + 2;
    SurfaceRecord* surface = BeginPrimitiveSurface(entity, side * side, 2 * n * n);
    if (surface == nullptr) return nullptr;
    const double stepX = static_cast<double>(sizeX) / n;
    const double stepZ = static_cast<double>(sizeZ) / n;
    for (std::uint32_t c = 0; c <= n; ++c) {
        for (std::uint32_t r = 0; r <= n; ++r) {
            SetPrimitiveVertex(surface->vertices[c * side + r], -sizeX / 2.0 + c * stepX, 0.0, -sizeZ / 2.0 + r * stepZ,
                               static_cast<double>(c) / n, 1.0 - static_cast<double>(r) / n);
        }
    }
    std::uint32_t t = 0;
    for (std::uint32_t c = 0; c < n; ++c) {
        for (std::uint32_t r = 0; r < n; ++r) {
            const std::uint32_t v = c * side + r;
            SetTriangle(*surface, t++, v, v + 1, v + side);
            SetTriangle(*surface, t++, v + side, v + 1, v + side + 1);
        }
    }
    AveragePrimitiveNormals(*surface);
    FinishPrimitiveSurface(*surface);
    return surface;
}

}  // namespace orv::geometry
