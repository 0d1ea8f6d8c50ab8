#pragma once
// Vertex helpers over the flexible vertex format: where position, normal, point size, colours and
// the first texture coordinate pair sit in a vertex, in 4-byte units, and writing those components
// of one vertex.
#include <cstddef>
#include <cstdint>

namespace orv::tolvane {

// 48 words, zero-filled when built: the vertex size and each present component's position.
struct FvfComponentMap {
    std::uint32_t sizeInFloats;
    std::uint32_t sizeInBytes;
    std::uint32_t reserved2;
    std::uint32_t x, y, z;
    std::uint32_t rhw;
    std::uint32_t reserved7[3];
    std::uint32_t normalX, normalY, normalZ;
    std::uint32_t pointSize;
    std::uint32_t diffuse;
    std::uint32_t specular;
    std::uint32_t u;
    std::uint32_t reserved17[7];
    std::uint32_t v;
    std::uint32_t reserved25[23];
};
static_assert(sizeof(FvfComponentMap) == 192 && offsetof(FvfComponentMap, x) == 12);
static_assert(offsetof(FvfComponentMap, rhw) == 24 && offsetof(FvfComponentMap, normalX) == 40);
static_assert(offsetof(FvfComponentMap, pointSize) == 52 && offsetof(FvfComponentMap, diffuse) == 56);
static_assert(offsetof(FvfComponentMap, u) == 64 && offsetof(FvfComponentMap, v) == 96);

// Fills `map` for `fvf` (position 0x002, transformed position 0x004, normal 0x010, point size
// 0x020, diffuse 0x040, specular 0x080, one texture set 0x100, in that order). True when the size
// it comes to equals the model library's D3DXGetFVFVertexSize for the format; false without a map
// or when the sizes differ (formats with components the map has no place for).
bool BuildFvfComponentMap(std::uint32_t fvf, FvfComponentMap* map);

struct FvfVertex {
    float x, y, z;
    float normalX, normalY, normalZ;
    float u, v;
    float u2, v2;  // no place in the map: never written
    std::uint32_t diffuse;
};

// Writes the position (0x002), normal (0x010), first texture pair (0x100) and diffuse colour
// (0x040, as a 32-bit value) of vertex `number` of `data` through the map of `fvf`; components the
// format lacks are left as they were. False when no data is given. `data` must hold the vertex.
bool WriteFvfVertex(std::uint32_t fvf, float* data, std::uint32_t number, const FvfVertex& vertex);

}  // namespace orv::tolvane
