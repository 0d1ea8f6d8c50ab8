#include "platform/system/large_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace orv::platform::system {

void* ReserveLargePages(std::size_t bytes) {
    const std::size_t size = (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    if (size == 0) return nullptr;
    // One large page more than asked for, so that an aligned block lies inside; the ends around it
    // are given back.
    const std::size_t span = size + kLargePageBytes;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + span;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* block = reinterpret_cast<void*>(aligned);
    // Advice only: without large pages the block still works.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void DiscardLargePages(void* block, std::size_t bytes) {
    if (bytes != 0) madvise(block, bytes, MADV_DONTNEED);
}

}  // namespace orv::platform::system
