// Appending vertex copies and keeping the skinned-vertex bits.
#include "geometry/shading/surface_vertices.h"

#include <cstdlib>
#include <cstring>

namespace orv::geometry {
namespace {

// Passes the software bones flag as it already stands; the call is made so that the buffer mode
// follows the appearance or removal of the bit array.
void RefreshBufferMode(SurfaceRecord& surface) {
    SetSoftwareBonesState(surface, (surface.flags & kSurfSoftwareBones) != 0);
}

}  // namespace

bool AppendSurfaceVertexCopy(SurfaceRecord& surface, const EngineVertex& vertex, std::int32_t bitOf) {
    if ((surface.flags & kSurfDataLocked) || surface.vertexCount >= kMaxSurfaceElements) return false;
    // Both reservations come before the vertex count changes, so a failure leaves the visible
    // vertices as they were. UpdateSurfaceTangents passes a vertex held in its own record, which
    // stays valid even if the array moves.
    if (!ReserveSurfaceArrays(surface, surface.vertexCount + 1, surface.triangleCount)) return false;
    if (!GrowSkinnedVertexBits(surface, surface.vertexCount + 1)) return false;
    const std::uint32_t index = surface.vertexCount;
    const bool skinned = bitOf >= 0 && SkinnedBit(surface, static_cast<std::uint32_t>(bitOf));
    std::memcpy(&surface.vertices[index], &vertex, sizeof(EngineVertex));
    ++surface.vertexCount;
    // Must follow the count increase, since SetSkinnedBit ignores a vertex at or beyond the count.
    // The bit array exists already because the source's bit was read from it, so no allocation can
    // fail here.
    if (skinned) SetSkinnedBit(surface, index, true);
    // The top byte of the colour is alpha: 0x80FFFFFF gives 0x80 and is counted, 0xFFFFFFFF is
    // not.
    if ((vertex.diffuse >> 24) != 0xFF) ++surface.alphaVertexCount;
    NoteSurfaceVertexBounds(surface, -1);
    InvalidateSurfaceVertexCaches(surface);
    return true;
}

bool SkinnedBit(const SurfaceRecord& surface, std::uint32_t vertex) {
    if (surface.skinnedVertexBits == nullptr || vertex >= surface.vertexCount) return false;
    // Vertex 37 is bit 5 of word 1.
    return (surface.skinnedVertexBits[vertex / 32] >> (vertex % 32)) & 1u;
}

bool SetSkinnedBit(SurfaceRecord& surface, std::uint32_t vertex, bool on) {
    // Leaving an unchanged bit alone keeps skinnedVertexCount exact, and means the clearing path
    // below runs only with an existing array.
    if (vertex >= surface.vertexCount || SkinnedBit(surface, vertex) == on) return true;
    const std::uint32_t mask = 1u << (vertex % 32);
    if (on) {
        if (surface.skinnedVertexBits == nullptr) {
            // Zeroed memory, so all other vertices start unmarked.
            surface.skinnedVertexBits =
                static_cast<std::uint32_t*>(std::calloc(SkinnedBitWords(surface.vertexCount), 4));
            if (surface.skinnedVertexBits == nullptr) return false;
            RefreshBufferMode(surface);
        }
        surface.skinnedVertexBits[vertex / 32] |= mask;
        ++surface.skinnedVertexCount;
        return true;
    }
    surface.skinnedVertexBits[vertex / 32] &= ~mask;
    if (--surface.skinnedVertexCount == 0) {
        std::free(surface.skinnedVertexBits);
        surface.skinnedVertexBits = nullptr;
        RefreshBufferMode(surface);
    }
    return true;
}

}  // namespace orv::geometry
