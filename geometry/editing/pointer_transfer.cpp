// Runs of vertices and triangles between a surface and memory the program owns, in the surface's
// own layouts: 112-byte vertices and three 16-bit indices a triangle. Every run is cut to what the
// surface holds, so no copy reads or writes past the surface's arrays.
#include <algorithm>
#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/editing/vertex_bones.h"

namespace orv::geometry {
namespace {

// The number of elements from `first` on that a run of `count` may touch.
std::uint32_t RunLength(std::uint32_t held, std::uint32_t first, std::uint32_t count) {
    return first < held ? std::min(count, held - first) : 0;
}

}  // namespace

bool ReadValidTriangle(const SurfaceRecord& surface, const void* source, std::uint32_t t,
                       std::uint16_t (&triangle)[3]) {
    std::memcpy(triangle, static_cast<const std::uint8_t*>(source) + std::size_t{6} * t, sizeof triangle);
    return triangle[0] < surface.vertexCount && triangle[1] < surface.vertexCount && triangle[2] < surface.vertexCount;
}

std::uint32_t CopySurfaceTriangles(const SurfaceRecord& surface, void* destination, std::uint32_t first,
                                   std::uint32_t count) {
    const std::uint32_t n = destination != nullptr ? RunLength(surface.triangleCount, first, count) : 0;
    if (n > 0)
        std::memcpy(destination, surface.indices + std::size_t{3} * first, std::size_t{n} * 3 * sizeof(std::uint16_t));
    return n;
}

std::uint32_t CopySurfaceVertices(const SurfaceRecord& surface, void* destination, std::uint32_t first,
                                  std::uint32_t count) {
    const std::uint32_t n = destination != nullptr ? RunLength(surface.vertexCount, first, count) : 0;
    if (n > 0) std::memcpy(destination, surface.vertices + first, std::size_t{n} * sizeof(EngineVertex));
    return n;
}

void UpdateSurfaceTriangles(SurfaceRecord& surface, const void* source, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t n = source != nullptr ? RunLength(surface.triangleCount, first, count) : 0;
    if (n == 0) return;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint16_t triangle[3];
        if (ReadValidTriangle(surface, source, i, triangle))
            std::memcpy(surface.indices + std::size_t{3} * (first + i), triangle, sizeof triangle);
    }
    SyncSurfaceTriangleCount(surface);
}

void UpdateSurfaceVertices(SurfaceRecord& surface, const void* source, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t n = source != nullptr ? RunLength(surface.vertexCount, first, count) : 0;
    if (n == 0) return;
    const std::int32_t alphaBefore = surface.alphaVertexCount;
    for (std::uint32_t i = 0; i < n; ++i) {
        EngineVertex& target = surface.vertices[first + i];
        EngineVertex from;
        std::memcpy(&from, static_cast<const std::uint8_t*>(source) + std::size_t{i} * sizeof from, sizeof from);
        const bool wasTranslucent = DiffuseAlpha(target) < 255;
        const bool becomesTranslucent = DiffuseAlpha(from) < 255;
        if (wasTranslucent && !becomesTranslucent) --surface.alphaVertexCount;
        if (!wasTranslucent && becomesTranslucent) ++surface.alphaVertexCount;
        // Everything but the weights and bone bytes, which the bone steps take over below.
        float weights[3];
        std::uint8_t bones[4];
        std::memcpy(weights, target.blendWeights, sizeof weights);
        std::memcpy(bones, target.boneIndices, sizeof bones);
        std::memcpy(&target, &from, sizeof target);
        std::memcpy(target.blendWeights, weights, sizeof weights);
        std::memcpy(target.boneIndices, bones, sizeof bones);
        AssignBonesFrom(surface, first + i, from, false);
    }
    MarkSurfaceBoundsStale(surface);
    InvalidateSurfaceVertexCaches(surface);
    ReclassifyAfterAlphaChange(surface, alphaBefore);
}

}  // namespace orv::geometry
