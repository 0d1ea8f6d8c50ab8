#pragma once
// Memory in large pages, for records that are read all over every frame: one translation entry of
// the processor then covers two megabytes instead of four kilobytes.
#include <cstddef>

namespace orv::platform::system {

// The size of a large page, and the unit ReserveLargePages hands out.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// A private, zeroed, read-write block of `bytes` (rounded up to whole large pages), aligned to a
// large page, which the kernel is asked to back with large pages where it can (it falls back to
// small ones). Null when the address space cannot be had. The block stays for the process's life.
void* ReserveLargePages(std::size_t bytes);

// Gives the memory behind `bytes` from `block` (whole large pages of a block of ReserveLargePages)
// back to the system. The addresses stay the caller's: touched again, they read as zero and the
// kernel backs them afresh.
void DiscardLargePages(void* block, std::size_t bytes);

}  // namespace orv::platform::system
