// Appending triangles and vertices. Arrays grow in blocks of 10 elements (one block more than the
// new count needs), so adding one element at a time reallocates once every 10 additions.
#include <cstdlib>
#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/editing/vertex_bones.h"
#include "geometry/meshes/surface_arrays.h"

namespace orv::geometry {
namespace {

// Blocks of 10 that hold `count` elements with room for the next one.
std::uint64_t NeededBlocks(std::uint64_t count) { return count / kArrayBlock + 1; }

}  // namespace

// Compares only "none" with "some": going from 0 to 3 translucent vertices, or from 3 to 0,
// reclassifies, while 3 to 5 does not. The caller must take `alphaVerticesBefore` before it
// changes the count.
void ReclassifyAfterAlphaChange(SurfaceRecord& surface, std::int32_t alphaVerticesBefore) {
    if ((alphaVerticesBefore == 0) != (surface.alphaVertexCount == 0)) ClassifySurfaceRender(surface);
}

// With a source the three index arguments are ignored, and without one `count` is. Triples with a
// bad index are skipped silently, so true does not mean that all of them were appended.
bool AddSurfaceTriangles(SurfaceRecord& surface, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
                         std::uint32_t count, const void* source) {
    if (surface.flags & kSurfDataLocked) return true;
    // The sum is made in 64 bits so that it cannot wrap. A count of -1 from the program arrives as
    // 4294967295 and fails the limit test instead of passing as a small total.
    const std::uint64_t n = source != nullptr ? count : 1;
    if (surface.triangleCount + n > kMaxSurfaceElements) return false;
    if (source == nullptr && (i0 >= surface.vertexCount || i1 >= surface.vertexCount || i2 >= surface.vertexCount))
        return false;
    // Sized for the whole run before its triples are checked, so there is room even if all are
    // valid. Going from 19 to 20 triangles needs 20 / 10 + 1 = 3 blocks, 30 places, which last
    // until the 30th triangle asks for a fourth block.
    const auto needed = static_cast<std::uint32_t>(NeededBlocks(surface.triangleCount + n));
    if (surface.triangleCapacity < needed) {
        void* grown =
            ResizeSurfaceArray(surface.indices, std::size_t{needed} * kArrayBlock * 3 * sizeof(std::uint16_t));
        // Pointer and capacity change together and only after success, so a failed allocation
        // leaves the surface with its old array.
        if (grown == nullptr) return false;
        surface.indices = static_cast<std::uint16_t*>(grown);
        surface.triangleCapacity = needed;
    }
    std::uint16_t* at = surface.indices + std::size_t{3} * surface.triangleCount;
    if (source != nullptr) {
        std::uint32_t appended = 0;
        for (std::uint32_t t = 0; t < count; ++t) {
            std::uint16_t triangle[3];
            // `appended` moves on only for a valid triple, which packs the run without gaps: of
            // three triples with a bad second one, the first and third land in places 0 and 1.
            if (ReadValidTriangle(surface, source, t, triangle))
                std::memcpy(at + std::size_t{3} * appended++, triangle, sizeof triangle);
        }
        // The array may have grown, but the triangles are the same, so there is no new total to
        // pass on.
        if (appended == 0) return true;
        surface.triangleCount += appended;
    } else {
        // The casts lose nothing: each index was checked to be below the vertex count, which this
        // function's sibling keeps at 65,535 or less.
        at[0] = static_cast<std::uint16_t>(i0);
        at[1] = static_cast<std::uint16_t>(i1);
        at[2] = static_cast<std::uint16_t>(i2);
        ++surface.triangleCount;
    }
    SyncSurfaceTriangleCount(surface);
    return true;
}

// Both paths raise the vertex count before the steps that address the new vertices by number. With
// a source, `position`, `u` and `v` are ignored; without one, `count` is.
bool AddSurfaceVertices(SurfaceRecord& surface, const float* position, float u, float v, std::uint32_t count,
                        const void* source) {
    if (surface.flags & kSurfDataLocked) return true;
    const std::uint64_t n = source != nullptr ? count : 1;
    if (n == 0) return true;
    if (surface.vertexCount + n > kMaxSurfaceElements) return false;
    const auto newCount = static_cast<std::uint32_t>(surface.vertexCount + n);
    const auto needed = static_cast<std::uint32_t>(NeededBlocks(newCount));
    if (surface.vertexCapacity < needed) {
        void* grown = ResizeSurfaceArray(surface.vertices, std::size_t{needed} * kArrayBlock * sizeof(EngineVertex));
        if (grown == nullptr) return false;
        surface.vertices = static_cast<EngineVertex*>(grown);
        surface.vertexCapacity = needed;
    }
    // Runs while the old vertex count still stands, so a failure here adds no vertex; a larger
    // array stays behind with its capacity correctly recorded.
    if (!GrowSkinnedVertexBits(surface, newCount)) return false;
    const std::uint32_t first = surface.vertexCount;
    EngineVertex* added = surface.vertices + first;
    if (source != nullptr) {
        const std::int32_t alphaBefore = surface.alphaVertexCount;
        std::memcpy(added, source, std::size_t{count} * sizeof(EngineVertex));
        // The copied weights and bone bytes are cleared because they must enter through the bone
        // steps, which keep the skinned bits. The loop after the count update reads them again
        // from the source, as the copies here are gone.
        for (std::uint32_t i = 0; i < count; ++i) {
            if (DiffuseAlpha(added[i]) < 255) ++surface.alphaVertexCount;
            std::memset(added[i].blendWeights, 0, sizeof added[i].blendWeights);
            std::memset(added[i].boneIndices, 0, sizeof added[i].boneIndices);
        }
        surface.vertexCount = newCount;
        NoteSurfaceVertexBounds(surface, -1);
        InvalidateSurfaceVertexCaches(surface);
        for (std::uint32_t i = 0; i < count; ++i) {
            EngineVertex from;
            std::memcpy(&from, static_cast<const std::uint8_t*>(source) + std::size_t{i} * sizeof from, sizeof from);
            AssignBonesFrom(surface, first + i, from, true);
        }
        ReclassifyAfterAlphaChange(surface, alphaBefore);
        return true;
    }
    // Realloc-style growth leaves new places with arbitrary contents, so the vertex is zeroed
    // first; a null position therefore means the origin.
    std::memset(added, 0, sizeof(EngineVertex));
    if (position != nullptr) std::memcpy(added->position, position, sizeof added->position);
    added->texCoords[0] = u;
    added->texCoords[1] = v;
    surface.vertexCount = newCount;
    // Must come after the count is raised, since SetVertexDiffuseAlpha ignores a vertex past the
    // end. Traced on an opaque surface: the alpha count goes 0 to 1 here, the call sees 0 become
    // 255 and takes it back to 0, and the colour ends as 0xFFFFFFFF.
    ++surface.alphaVertexCount;  // its alpha is 0 until the alpha below is stored
    added->diffuse = 0x00FFFFFF;
    SetVertexDiffuseAlpha(surface, first, 255);
    NoteSurfaceVertexBounds(surface, -1);
    InvalidateSurfaceVertexCaches(surface);
    return true;
}

// Returns the count even when nothing was added, so compare it with the earlier count to detect a
// refusal.
std::uint32_t AddSurfaceVertexAt(SurfaceRecord& surface, float x, float y, float z, float u, float v) {
    const float position[3] = {x, y, z};
    AddSurfaceVertices(surface, position, u, v, 1, nullptr);
    return surface.vertexCount;
}

// Only the low byte counts: 256 stores 0 and -1 stores 255. A vertex past the end is ignored.
void SetVertexDiffuseAlpha(SurfaceRecord& surface, std::uint32_t vertex, std::int32_t alpha) {
    if (vertex >= surface.vertexCount) return;
    EngineVertex& target = surface.vertices[vertex];
    // The byte stored decides, so that the alpha-vertex count always matches the stored bytes.
    const auto stored = static_cast<std::uint32_t>(alpha) & 0xFF;
    // The old byte has to be read before the store below. Only a move across the opaque value 255
    // changes the count: 255 to 128 adds one, 128 to 40 changes nothing.
    const std::uint32_t old = DiffuseAlpha(target);
    if (old < 255 && stored == 255) --surface.alphaVertexCount;
    if (old == 255 && stored != 255) ++surface.alphaVertexCount;
    ClassifySurfaceRender(surface);
    target.diffuse = (target.diffuse & 0x00FFFFFF) | (stored << 24);
    InvalidateSurfaceVertexCaches(surface);
}

}  // namespace orv::geometry
