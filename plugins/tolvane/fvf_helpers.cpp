/*
 * Works out where a format's components lie by walking its bits in a fixed order, then stores a
 * vertex in a packed float array through that layout. The map is built afresh for each write, so
 * nothing is kept between calls.
 */
#include "plugins/tolvane/fvf_helpers.h"

#include <cstring>

#include "platform/d3dx9/model/model_functions.h"

namespace orv::tolvane {
namespace {

constexpr std::uint32_t kPosition = 0x002;
constexpr std::uint32_t kTransformed = 0x004;
constexpr std::uint32_t kNormal = 0x010;
constexpr std::uint32_t kPointSize = 0x020;
constexpr std::uint32_t kDiffuse = 0x040;
constexpr std::uint32_t kSpecular = 0x080;
constexpr std::uint32_t kTexture1 = 0x100;

}  // namespace

bool BuildFvfComponentMap(std::uint32_t fvf, FvfComponentMap* map) {
    if (map == nullptr) return false;
    std::memset(map, 0, sizeof(FvfComponentMap));
    // Running position in 4-byte units: for fvf 0x112 the position takes 0 to 2, the normal 3 to
    // 5, u and v 6 and 7, giving 8 floats or 32 bytes.
    std::uint32_t p = 0;
    if (fvf & kPosition) {
        map->x = p;
        map->y = p + 1;
        map->z = p + 2;
        p += 3;
    }
    if (fvf & kTransformed) map->rhw = p++;
    if (fvf & kNormal) {
        map->normalX = p;
        map->normalY = p + 1;
        map->normalZ = p + 2;
        p += 3;
    }
    if (fvf & kPointSize) map->pointSize = p++;
    if (fvf & kDiffuse) map->diffuse = p++;
    if (fvf & kSpecular) map->specular = p++;
    if (fvf & kTexture1) {
        map->u = p;
        map->v = p + 1;
        p += 2;
    }
    map->sizeInFloats = p;
    map->sizeInBytes = 4 * p;
    return map->sizeInBytes == platform::d3dx9::D3DXGetFVFVertexSize(fvf);
}

bool WriteFvfVertex(std::uint32_t fvf, float* data, std::uint32_t number, const FvfVertex& vertex) {
    if (data == nullptr) return false;
    FvfComponentMap map;
    BuildFvfComponentMap(fvf, &map);
    float* base = data + std::size_t{number} * map.sizeInFloats;
    // An absent component has 0 in the map, the same as x, so the format's bits decide what is
    // written.
    if (fvf & kPosition) {
        base[map.x] = vertex.x;
        base[map.y] = vertex.y;
        base[map.z] = vertex.z;
    }
    if (fvf & kNormal) {
        base[map.normalX] = vertex.normalX;
        base[map.normalY] = vertex.normalY;
        base[map.normalZ] = vertex.normalZ;
    }
    if (fvf & kTexture1) {
        base[map.u] = vertex.u;
        base[map.v] = vertex.v;
    }
    // Copied as raw bits; assigning the integer to a float would convert it.
    if (fvf & kDiffuse) std::memcpy(&base[map.diffuse], &vertex.diffuse, 4);
    return true;
}

}  // namespace orv::tolvane
