// Merging one surface's geometry into another: new arrays of exactly the combined counts, the
// source's indices raised past the surface's vertices, the skinned-vertex bits joined.
#include <cstdlib>
#include <cstring>

#include "geometry/editing/surface_editing.h"
#include "geometry/meshes/surface_arrays.h"

namespace orv::geometry {
namespace {

// A missing bit array reads as "no vertex marked", which lets a surface with bits merge with one
// that has none.
bool Bit(const std::uint32_t* bits, std::uint32_t i) { return bits != nullptr && ((bits[i / 32] >> (i % 32)) & 1u); }

}  // namespace

// Everything is allocated before the surface is touched, so running out of memory leaves it whole.
// The source is only read and stays with the caller.
bool MergeSurfaceGeometry(SurfaceRecord& surface, const SurfaceRecord* source, bool asCompactionStep) {
    if (source == nullptr || source == &surface) return true;
    if (source->vertexCount == 0 && source->triangleCount == 0) return true;
    const std::uint32_t vertices = surface.vertexCount + source->vertexCount;
    const std::uint32_t triangles = surface.triangleCount + source->triangleCount;
    // Answers true although nothing was merged; MergeSurfaceInto tells this case apart by
    // comparing the counts.
    if (vertices > kMaxMergedElements || triangles > kMaxMergedElements) return true;

    EngineVertex* newVertices = nullptr;
    std::uint32_t* newBits = nullptr;
    std::uint16_t* newIndices = nullptr;
    // Bits are needed only if either side has them and vertices are added; otherwise the surface
    // keeps what it has.
    const bool joinBits =
        source->vertexCount > 0 && (surface.skinnedVertexBits != nullptr || source->skinnedVertexBits != nullptr);
    bool ok = true;
    if (source->vertexCount > 0) {
        newVertices = static_cast<EngineVertex*>(AllocSurfaceArray(std::size_t{vertices} * sizeof(EngineVertex)));
        ok = newVertices != nullptr;
        if (ok && joinBits) {
            newBits = static_cast<std::uint32_t*>(std::calloc(SkinnedBitWords(vertices), sizeof(std::uint32_t)));
            ok = newBits != nullptr;
        }
    }
    if (ok && source->triangleCount > 0) {
        newIndices = static_cast<std::uint16_t*>(AllocSurfaceArray(std::size_t{triangles} * 6));
        ok = newIndices != nullptr;
    }
    if (!ok) {
        FreeSurfaceArray(newVertices);
        std::free(newBits);
        FreeSurfaceArray(newIndices);
        return false;
    }

    // Taken before the vertex count rises: the bit loop and the index loop both need the old count
    // as the source's starting number.
    const std::uint32_t base = surface.vertexCount;
    if (newVertices != nullptr) {
        std::memcpy(newVertices, surface.vertices, std::size_t{base} * sizeof(EngineVertex));
        std::memcpy(newVertices + base, source->vertices, std::size_t{source->vertexCount} * sizeof(EngineVertex));
        FreeSurfaceArray(surface.vertices);
        surface.vertices = newVertices;
        // Rounds down, so the unfinished last block is not promised. With 25 vertices this records
        // 2 blocks; adding one more needs 26 / 10 + 1 = 3, which forces a new array before
        // anything is written past the 25 real places.
        surface.vertexCapacity = vertices / kArrayBlock;  // blocks the exact array really holds
        if (newBits != nullptr) {
            // Bits are joined one at a time because the source's bits start at `base`, which need
            // not be a multiple of 32. With a base of 40, the source's bit 0 lands in word 1, bit
            // 8.
            for (std::uint32_t i = 0; i < vertices; ++i) {
                const bool marked =
                    i < base ? Bit(surface.skinnedVertexBits, i) : Bit(source->skinnedVertexBits, i - base);
                if (marked) newBits[i / 32] |= 1u << (i % 32);
            }
            std::free(surface.skinnedVertexBits);
            surface.skinnedVertexBits = newBits;
            surface.skinnedVertexCount += source->skinnedVertexCount;
            // Bits that now exist may need the dynamic vertex buffer.
            SetSoftwareBonesState(surface, (surface.flags & kSurfSoftwareBones) != 0);
        }
        surface.vertexCount = vertices;
        surface.alphaVertexCount += source->alphaVertexCount;
    }
    if (newIndices != nullptr) {
        std::memcpy(newIndices, surface.indices, std::size_t{surface.triangleCount} * 6);
        const std::uint16_t* from = source->indices;
        // With a base of 100 the source triangle 0, 1, 2 becomes 100, 101, 102. The limit of
        // 65,534 vertices keeps the raised index of any valid source vertex within 16 bits.
        for (std::size_t i = 0; i < std::size_t{3} * source->triangleCount; ++i)
            newIndices[std::size_t{3} * surface.triangleCount + i] = static_cast<std::uint16_t>(from[i] + base);
        FreeSurfaceArray(surface.indices);
        surface.indices = newIndices;
        surface.triangleCapacity = triangles / kArrayBlock;
        surface.triangleCount = triangles;
    }
    // The alpha count may have moved from zero, so the class is worked out again, also for a
    // compaction step.
    if (newVertices != nullptr) ClassifySurfaceRender(surface);
    // A compaction caller that merges several surfaces can do these three steps once at the end,
    // and has to do them.
    if (!asCompactionStep) {
        SyncSurfaceTriangleCount(surface);
        MarkSurfaceBoundsStale(surface);
        InvalidateSurfaceVertexCaches(surface);
    }
    return true;
}

// On true the source is destroyed and its pointer must not be used again; on false the caller
// still has it. An empty source skips the flag and brush tests.
bool MergeSurfaceInto(SurfaceRecord& surface, SurfaceRecord* source) {
    if (source == nullptr || source == &surface) return false;
    if (source->vertexCount != 0 || source->triangleCount != 0) {
        if ((surface.flags & kSurfTransparent) != 0 || (source->flags & kSurfTransparent) != 0) return false;
        if (!CompareBrushes(surface.brush, source->brush)) return false;
        // The counts are noted because a merge past the limits reports success without changing
        // them. Without this comparison the source would be deleted and its geometry lost.
        const std::uint32_t vertices = surface.vertexCount;
        const std::uint32_t triangles = surface.triangleCount;
        if (!MergeSurfaceGeometry(surface, source, true)) return false;
        if (surface.vertexCount == vertices && surface.triangleCount == triangles) return false;
    }
    DeleteSurfaceRecord(source);
    return true;
}

}  // namespace orv::geometry
