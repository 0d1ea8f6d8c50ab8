// The sphere: two poles, then rings from the north with a repeated seam vertex each; the two caps,
// then the bands between the rings. Normals are averaged over the triangles; a sphere small enough
// for the smoothing pass also shares them across each ring's seam, as that pass joins the seam.
#include <cmath>

#include "geometry/primitives/primitive_builders.h"
#include "geometry/primitives/primitive_surface.h"
#include "geometry/shading/surface_normals.h"

namespace orv::geometry {
namespace {

// The two vertices of each ring's seam share one normal, so that the seam does not show in the
// light.
void ShareSeamNormals(SurfaceRecord& surface, std::uint32_t s, std::uint32_t t) {
    for (std::uint32_t r = 0; r < s; ++r) {
        EngineVertex& first = surface.vertices[2 + r * t];
        EngineVertex& last = surface.vertices[2 + r * t + s];
        double sum[3];
        double length = 0.0;
        for (int i = 0; i < 3; ++i) {
            sum[i] = static_cast<double>(first.normal[i]) + last.normal[i];
            length += sum[i] * sum[i];
        }
        length = std::sqrt(length);
        if (length == 0.0) continue;
        for (int i = 0; i < 3; ++i) first.normal[i] = last.normal[i] = static_cast<float>(sum[i] / length);
    }
}

}  // namespace

SurfaceRecord* BuildSphereGeometry(MeshEntity* entity, std::int32_t segments) {
    const std::uint32_t s = SphereSegments(segments);
    const std::uint32_t t = s + 1;  // vertices per ring
    const std::uint32_t count = s * t + 2;
    SurfaceRecord* surface = BeginPrimitiveSurface(entity, count, 2 * s * s);
    if (surface == nullptr) return nullptr;
    SetPrimitiveVertex(surface->vertices[0], 0.0, 0.5, 0.0, 0.5, 1.0);
    SetPrimitiveVertex(surface->vertices[1], 0.0, -0.5, 0.0, 0.5, 0.0);
    const double step = -(360.0 / s);
    for (std::uint32_t r = 0; r < s; ++r) {
        const double p = (r + 1) * 180.0 / t * kPrimitiveRadians;
        const double radius = 0.5 * std::sin(p);
        const double height = 0.5 * std::cos(p);
        const double v = 1.0 - static_cast<double>(r + 1) / t;
        for (std::uint32_t k = 0; k <= s; ++k) {
            const double a = k * step * kPrimitiveRadians;
            double w = k * 2.0 / s;
            if (w > 1.0) w = 2.0 - w;
            const double u = (w - 0.5) * std::sin(p) + 0.5;
            SetPrimitiveVertex(surface->vertices[2 + r * t + k], std::cos(a) * radius, height, std::sin(a) * radius, u,
                               v);
        }
    }
    std::uint32_t n = 0;
    for (std::uint32_t k = 0; k < s; ++k) SetTriangle(*surface, n++, 0, k + 2, k + 3);
    for (std::uint32_t k = 0; k < s; ++k) SetTriangle(*surface, n++, 1, count - k - 1, count - k - 2);
    for (std::uint32_t r = 0; r + 1 < s; ++r) {
        for (std::uint32_t k = 0; k < s; ++k) {
            const std::uint32_t j = 2 + r * t + k;
            SetTriangle(*surface, n++, j, j + t, j + 1);
            SetTriangle(*surface, n++, j + 1, j + t, j + t + 1);
        }
    }
    if (surface->triangleCount >= kSmoothingTriangleLimit) {
        // From 106 segments on the surface is past the smoothing limit, where the smoothing normals
        // pass averages plainly: each of a seam's two vertices keeps the normal of its own triangles.
        RecalculateSurfaceNormals(*surface, true, 60.0f);
    } else {
        AveragePrimitiveNormals(*surface);
        ShareSeamNormals(*surface, s, t);
    }
    FinishPrimitiveSurface(*surface);
    return surface;
}

}  // namespace orv::geometry
