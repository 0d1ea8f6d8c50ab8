#pragma once
// How the process's general heap hands out and gives back large blocks.
#include <cstddef>

namespace orv::platform::system {

// Blocks below this size come from the heap rather than from mappings of their own.
inline constexpr std::size_t kHeapMappingThreshold = std::size_t{32} << 20;
// Free memory at the top of the heap is given back to the system only beyond this size.
inline constexpr std::size_t kHeapTrimThreshold = std::size_t{64} << 20;

// Keeps large blocks that are freed and asked for again in the heap. The graphics driver makes and
// frees a 1 MB page-aligned upload buffer every few frames; the C library's own threshold, which it
// raises to the size of the last mapped block freed, stays just below what an aligned request of
// that size needs, so every such buffer was a fresh mapping: some 260 page faults as it is cleared,
// and a flush of every processor's address translations when it is unmapped. False when the C
// library refused a setting (the heap then works as before).
bool KeepLargeBlocksInHeap();

}  // namespace orv::platform::system
