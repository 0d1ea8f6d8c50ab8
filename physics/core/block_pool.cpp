/*
 * Hands out blocks of one size under a mutex, reusing the block freed last and cutting from the
 * current chunk only when the free list is empty. A free block's first bytes hold the list link,
 * so the list needs no memory of its own. Chunks are released only by the destructor.
 */
#include "physics/core/block_pool.h"

#include <algorithm>
#include <cstdlib>

// Under AddressSanitizer a block is poisoned while it is free, so that a use after free is still
// reported although the memory stays with the pool.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ORV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ORV_POISON(p, n) ((void)(p), (void)(n))
#define ORV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace orv::physics {

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kChunkBytes = 256 * 1024;

}  // namespace

// Rounds up to whole 64-byte lines, with room for the free-list link: 100 becomes 128, and 0
// becomes 64.
BlockPool::BlockPool(std::size_t size)
    : size_((std::max<std::size_t>(size, sizeof(void*)) + kLine - 1) & ~(kLine - 1)) {}

BlockPool::~BlockPool() {
    for (void* chunk : chunks_) {
        ORV_UNPOISON(chunk, std::max(kChunkBytes, size_));
        std::free(chunk);
    }
}

void* BlockPool::Allocate() {
    std::lock_guard lock(mutex_);
    if (free_ != nullptr) {
        void* block = free_;
        // Must come before the next line, which reads the link stored inside the block.
        ORV_UNPOISON(block, size_);
        free_ = *static_cast<void**>(block);
        return block;
    }
    // A tail shorter than one block is left unused: 192-byte blocks fit 1365 times in a chunk,
    // leaving 64 bytes.
    if (left_ < size_) {
        const std::size_t bytes = std::max(kChunkBytes, size_);
        void* chunk = std::aligned_alloc(kLine, bytes);
        if (chunk == nullptr) return nullptr;
        try {
            chunks_.push_back(chunk);
        } catch (const std::bad_alloc&) {
            std::free(chunk);
            return nullptr;
        }
        next_ = static_cast<char*>(chunk);
        left_ = bytes;
        ORV_POISON(next_, left_);
    }
    void* block = next_;
    next_ += size_;
    left_ -= size_;
    ORV_UNPOISON(block, size_);
    return block;
}

void BlockPool::Free(void* block) {
    std::lock_guard lock(mutex_);
    *static_cast<void**>(block) = free_;
    free_ = block;
    // Poisoned last, since the link is written into the block first.
    ORV_POISON(block, size_);
}

}  // namespace orv::physics
