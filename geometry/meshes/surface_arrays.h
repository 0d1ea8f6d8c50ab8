#pragma once
// Storage of a surface's vertex and index arrays. The draw of a surface reads its arrays right after
// its record, for thousands of surfaces a frame; from the general heap they lie spread over many
// small pages, and each visit misses the processor's address translations. These come from the
// record heap (large pages) instead, with their size kept just before the array, so that they are
// grown and freed as the C heap's blocks are (sanitizer builds take them from the general heap, as
// the record heap does).
#include <cstddef>

namespace orv::geometry {

// An array of at least `bytes` bytes, 16-byte aligned; null when there is no memory.
void* AllocSurfaceArray(std::size_t bytes) noexcept;

// As realloc: the array (null for none) grown or shrunk to `bytes`, its first bytes kept; null
// (the old array left as it was) when there is no memory. A grown array gets room to spare, and an
// array asked for no more than its block holds (down to half of it) stays where it is.
void* ResizeSurfaceArray(void* array, std::size_t bytes) noexcept;

// Gives back an array of AllocSurfaceArray or ResizeSurfaceArray; null does nothing.
void FreeSurfaceArray(void* array) noexcept;

}  // namespace orv::geometry
