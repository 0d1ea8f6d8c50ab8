// Removing triangles and vertices. The arrays shrink to one block more than the previous count needs
// whenever that differs from their capacity, so the recorded capacity always matches the array.
#include <cstdlib>
#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/meshes/surface_arrays.h"

namespace orv::geometry {

// Triangle order is kept: later ones move down one place. A caller must read `surface.indices`
// again afterwards, as the array may have been replaced.
bool RemoveSurfaceTriangleAt(SurfaceRecord& surface, std::uint32_t triangle) {
    if (surface.flags & kSurfDataLocked) return true;
    if (triangle >= surface.triangleCount) return false;
    // Uses the count before the removal. At 20 triangles this is 3 blocks and the array stays; at
    // 19 it is 2, so the next removal moves the remaining 18 into 20 places.
    const std::uint32_t blocks = surface.triangleCount / kArrayBlock + 1;
    const std::size_t before = std::size_t{3} * triangle;
    const std::size_t after = std::size_t{3} * (surface.triangleCount - triangle - 1);
    // Also taken when the capacity is too low, as after a merge to an exact size: 25 triangles
    // recorded as 2 blocks get a full array of 3.
    if (blocks != surface.triangleCapacity) {
        auto* smaller = static_cast<std::uint16_t*>(AllocSurfaceArray(std::size_t{blocks} * kArrayBlock * 6));
        if (smaller == nullptr) return false;
        std::memcpy(smaller, surface.indices, before * sizeof(std::uint16_t));
        std::memcpy(smaller + before, surface.indices + before + 3, after * sizeof(std::uint16_t));
        FreeSurfaceArray(surface.indices);
        surface.indices = smaller;
    } else {
        // The ranges overlap by all but one triangle, so this needs memmove rather than memcpy.
        std::memmove(surface.indices + before, surface.indices + before + 3, after * sizeof(std::uint16_t));
    }
    surface.triangleCapacity = blocks;
    --surface.triangleCount;
    SyncSurfaceTriangleCount(surface);
    return true;
}

// `count` is the number of bits before the removal; zero touches nothing. Example with 4 bits,
// vertices 0, 1 and 3 marked (1011), removing vertex 1: low keeps 001, high gives 100, and the
// result 101 marks vertices 0 and 2, the old 0 and 3.
void RemoveVertexBit(std::uint32_t* target, const std::uint32_t* source, std::uint32_t count, std::uint32_t vertex) {
    const std::uint32_t words = count == 0 ? 0 : (count - 1) / 32 + 1;
    for (std::uint32_t w = 0; w < words; ++w) {
        // Read before target[w + 1] is written, which is what makes working in place possible;
        // going through the words from the top down would break it.
        const std::uint32_t next = w + 1 < words ? source[w + 1] : 0;
        std::uint32_t word = source[w];
        if (vertex / 32 < w) {
            // Past the removed bit the whole word shifts, and the lowest bit of the next word
            // fills the gap at the top: old bit 64 becomes bit 63.
            word = (word >> 1) | (next << 31);
        } else if (vertex / 32 == w) {
            // Bits below the vertex stay where they are, bits above it shift down over it.
            const std::uint32_t low = (vertex % 32) == 0 ? 0 : word & ((1u << (vertex % 32)) - 1);
            const std::uint32_t high = (vertex % 32) == 31 ? 0 : (word >> 1) & ~((1u << (vertex % 32)) - 1);
            word = low | high | (next << 31);
        }
        target[w] = word;
    }
    // The last place no longer belongs to a vertex, and a bit left there would mark the next
    // vertex added.
    if (words > 0) target[(count - 1) / 32] &= ~(1u << ((count - 1) % 32));
}

namespace {

// Needs an existing bit array; DropSkinnedBit tests for null first.
bool VertexBit(const SurfaceRecord& surface, std::uint32_t vertex) {
    return (surface.skinnedVertexBits[vertex / 32] >> (vertex % 32)) & 1u;
}

// Takes the removed vertex's bit out of the skinned-vertex bits; false without memory.
bool DropSkinnedBit(SurfaceRecord& surface, std::uint32_t vertex) {
    if (surface.skinnedVertexBits == nullptr) return true;
    const std::uint32_t bit = VertexBit(surface, vertex) ? 1 : 0;
    if (surface.skinnedVertexCount == bit) {
        // The vertex was the only marked one, or none is marked: the bits go.
        std::free(surface.skinnedVertexBits);
        surface.skinnedVertexBits = nullptr;
        surface.skinnedVertexCount = 0;
        SetSoftwareBonesState(surface, (surface.flags & kSurfSoftwareBones) != 0);  // the buffer mode follows
        return true;
    }
    if (surface.vertexCount % 32 == 0) {
        // Allocated before any bit moves, so a failure leaves the old array as it was.
        auto* fewer =
            static_cast<std::uint32_t*>(std::malloc(std::size_t{surface.vertexCount / 32} * sizeof(std::uint32_t)));
        if (fewer == nullptr) return false;
        // The last word of the old array only held the last vertex's bit, which moves down.
        std::uint32_t* old = surface.skinnedVertexBits;
        RemoveVertexBit(old, old, surface.vertexCount, vertex);
        std::memcpy(fewer, old, std::size_t{surface.vertexCount / 32} * sizeof(std::uint32_t));
        std::free(old);
        surface.skinnedVertexBits = fewer;
    } else {
        RemoveVertexBit(surface.skinnedVertexBits, surface.skinnedVertexBits, surface.vertexCount, vertex);
    }
    surface.skinnedVertexCount -= bit;
    return true;
}

}  // namespace

// The bits, then the triangles, then the vertex array are updated, and the count falls last,
// because the earlier steps work with the old count and old numbers.
bool RemoveSurfaceVertexAt(SurfaceRecord& surface, std::uint32_t vertex) {
    // The triangle loop below relies on this test too: for a locked surface
    // RemoveSurfaceTriangleAt answers true without removing anything, and the loop would stay on
    // the same triangle for ever.
    if (surface.flags & kSurfDataLocked) return true;
    if (vertex >= surface.vertexCount) return false;
    const std::uint32_t blocks = surface.vertexCount / kArrayBlock + 1;
    // Obtained before the first change, so a failure here leaves the surface untouched. It stays
    // null when the array already has the right size, which selects the in-place move further
    // down.
    EngineVertex* smaller = nullptr;
    if (blocks != surface.vertexCapacity) {
        smaller =
            static_cast<EngineVertex*>(AllocSurfaceArray(std::size_t{blocks} * kArrayBlock * sizeof(EngineVertex)));
        if (smaller == nullptr) return false;
    }
    if (!DropSkinnedBit(surface, vertex)) {
        FreeSurfaceArray(smaller);
        return false;
    }
    // Triangles that use the vertex go; indices above it move down one.
    for (std::uint32_t slot = 0; slot < std::size_t{3} * surface.triangleCount;) {
        // Array and triangle count are read from the surface on every pass, because removing a
        // triangle can replace the one and lowers the other.
        const std::uint16_t index = surface.indices[slot];
        if (index == vertex) {
            const std::uint32_t triangle = slot / 3;
            if (!RemoveSurfaceTriangleAt(surface, triangle)) {
                FreeSurfaceArray(smaller);
                return false;
            }
            // The next triangle has moved into this place, so its first corner is looked at next.
            // It has not been visited yet, so no index is lowered twice; corners already lowered
            // in the removed triangle are gone with it.
            slot = triangle * 3;
            continue;
        }
        if (index > vertex) surface.indices[slot] = static_cast<std::uint16_t>(index - 1);
        ++slot;
    }
    const std::int32_t alphaBefore = surface.alphaVertexCount;
    // Has to read the vertex before the move below overwrites it or frees its array.
    if (DiffuseAlpha(surface.vertices[vertex]) < 255) --surface.alphaVertexCount;
    const std::size_t after = surface.vertexCount - vertex - 1;
    if (smaller != nullptr) {
        std::memcpy(smaller, surface.vertices, vertex * sizeof(EngineVertex));
        // Skips the removed vertex: removing 3 of 12 copies 0 to 2, then 4 to 11 into places 3 to
        // 10.
        std::memcpy(smaller + vertex, surface.vertices + vertex + 1, after * sizeof(EngineVertex));
        FreeSurfaceArray(surface.vertices);
        surface.vertices = smaller;
    } else {
        std::memmove(surface.vertices + vertex, surface.vertices + vertex + 1, after * sizeof(EngineVertex));
    }
    surface.vertexCapacity = blocks;
    --surface.vertexCount;
    NoteSurfaceVertexBounds(surface, -1);
    InvalidateSurfaceVertexCaches(surface);
    // Removing the last translucent vertex takes the count to zero, the one case here in which the
    // render class is worked out again.
    ReclassifyAfterAlphaChange(surface, alphaBefore);
    return true;
}

}  // namespace orv::geometry
