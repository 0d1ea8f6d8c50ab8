// Whole-surface transforms and flipping: every vertex changes, then the box is recomputed and the
// vertex buffer refilled at the next upload.
#include <utility>

#include "geometry/editing/surface_editing.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv::geometry {
namespace {

// Runs `change` in place on each vertex, then marks the box stale and invalidates the caches once
// for the whole pass. An empty surface returns first, so neither mark is touched when nothing
// changed.
template <typename Change>
void ForEveryVertex(SurfaceRecord& surface, Change change) {
    if (surface.vertexCount == 0) return;
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i) change(surface.vertices[i]);
    MarkSurfaceBoundsStale(surface);
    InvalidateSurfaceVertexCaches(surface);
}

void Transform(float* xyz, const render::Matrix4x4& matrix) {
    render::Vector3 p{xyz[0], xyz[1], xyz[2]};
    render::TransformCoord(p, matrix);
    xyz[0] = p.x;
    xyz[1] = p.y;
    xyz[2] = p.z;
}

}  // namespace

void TranslateSurface(SurfaceRecord& surface, const float offset[3]) {
    ForEveryVertex(surface, [&](EngineVertex& v) {
        for (int c = 0; c < 3; ++c) v.position[c] += offset[c];
    });
}

void RotateSurfaceVertices(SurfaceRecord& surface, const float rotation[3]) {
    render::Matrix4x4 matrix;
    render::MatrixRotationEuler(matrix, {rotation[0], rotation[1], rotation[2]});
    ForEveryVertex(surface, [&](EngineVertex& v) {
        Transform(v.position, matrix);
        // The normals turn by the same matrix as the positions, so they keep their angle to the
        // rotated faces.
        Transform(v.normal, matrix);
    });
}

// Scales about the surface's own origin, one factor per axis: x = 2 with factor 3 becomes 6, and a
// factor of 1 leaves that axis as it is.
void ScaleSurfaceVertices(SurfaceRecord& surface, const float scale[3]) {
    ForEveryVertex(surface, [&](EngineVertex& v) {
        for (int c = 0; c < 3; ++c) v.position[c] *= scale[c];
    });
}

void FlipSurfaceFaces(SurfaceRecord& surface) {
    // Swapping the first and third index reverses the winding, so triangle (0, 1, 2) becomes (2,
    // 1, 0) and faces the other way.
    for (std::uint32_t t = 0; t < surface.triangleCount; ++t)
        std::swap(surface.indices[3 * t], surface.indices[3 * t + 2]);
    // The normals are negated along with the winding to keep both on the same side. No position
    // moves, so the box is not marked stale.
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i)
        for (float& n : surface.vertices[i].normal) n = -n;
    SyncSurfaceTriangleCount(surface);
    InvalidateSurfaceVertexCaches(surface);
}

// Negates the normals only. The index order stays, so the triangles keep their facing, unlike in
// FlipSurfaceFaces.
void FlipSurfaceNormals(SurfaceRecord& surface) {
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i)
        for (float& n : surface.vertices[i].normal) n = -n;
    SyncSurfaceTriangleCount(surface);
    InvalidateSurfaceVertexCaches(surface);
}

}  // namespace orv::geometry
