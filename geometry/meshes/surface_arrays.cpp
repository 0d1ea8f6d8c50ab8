#include "geometry/meshes/surface_arrays.h"

#include <cstring>

#include "base/record_arena.h"

namespace orv::geometry {
namespace {

// The block's size in bytes is held in the 16 bytes before the array.
constexpr std::size_t kHeader = 16;

std::size_t& HeldBytes(void* array) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(array) - kHeader); }

}  // namespace

void* AllocSurfaceArray(std::size_t bytes) noexcept {
    if (bytes > static_cast<std::size_t>(-1) - kHeader) return nullptr;
    auto* block = static_cast<char*>(AllocRecord(kHeader + bytes));
    if (block == nullptr) return nullptr;
    void* array = block + kHeader;
    HeldBytes(array) = kHeader + bytes;
    return array;
}

void* ResizeSurfaceArray(void* array, std::size_t bytes) noexcept {
    if (array == nullptr) return AllocSurfaceArray(bytes);
    const std::size_t held = HeldBytes(array) - kHeader;
    // Within what the block holds, down to half of it, the array stays where it is: surfaces grow
    // by a few vertices or triangles at a time, and a move per step would copy the whole array each
    // time (adding n vertices one by one would copy on the order of n^2 of them).
    if (bytes <= held && bytes >= held / 2) return array;
    // Growing takes half as much again as the block held, so that a run of small steps moves the
    // array a logarithmic number of times; without room for that, just what was asked.
    void* moved = nullptr;
    if (bytes > held && held / 2 <= static_cast<std::size_t>(-1) - held && held + held / 2 > bytes)
        moved = AllocSurfaceArray(held + held / 2);
    if (moved == nullptr) moved = AllocSurfaceArray(bytes);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, array, held < bytes ? held : bytes);
    FreeSurfaceArray(array);
    return moved;
}

void FreeSurfaceArray(void* array) noexcept {
    if (array == nullptr) return;
    FreeRecord(static_cast<char*>(array) - kHeader, HeldBytes(array));
}

}  // namespace orv::geometry
