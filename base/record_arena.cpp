#include "base/record_arena.h"

#include <cstdint>
#include <mutex>

#include "platform/system/large_pages.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORV_RECORDS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ORV_RECORDS_FROM_HEAP 1
#endif
#endif

namespace orv {
namespace {

constexpr std::size_t kLine = 64;
constexpr std::align_val_t kAlignment{kLine};

#ifndef ORV_RECORDS_FROM_HEAP

// Blocks are handed out in steps of a cache line; freed ones wait in a list per step count.
// Larger records than the last class come from the general heap.
constexpr std::size_t kClasses = 256;  // up to 16 KiB
// The address space taken at a time; the kernel backs only what is touched, a large page at once.
constexpr std::size_t kChunkBytes = std::size_t{32} << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct Arena {
    std::mutex lock;
    FreeBlock* free[kClasses + 1] = {};
    char* next = nullptr;  // the unused rest of the current chunk
    char* end = nullptr;
};

// Never destroyed: records may still be freed while the program's statics go.
Arena& TheArena() {
    static Arena* arena = new Arena;
    return *arena;
}

std::size_t Lines(std::size_t size) { return size == 0 ? 1 : (size + kLine - 1) / kLine; }

#endif

}  // namespace

void* AllocRecord(std::size_t size) noexcept {
#ifndef ORV_RECORDS_FROM_HEAP
    const std::size_t lines = Lines(size);
    if (lines <= kClasses) {
        Arena& arena = TheArena();
        std::lock_guard<std::mutex> hold(arena.lock);
        if (FreeBlock* block = arena.free[lines]) {
            arena.free[lines] = block->next;
            return block;
        }
        const std::size_t bytes = lines * kLine;
        if (static_cast<std::size_t>(arena.end - arena.next) < bytes) {
            auto* chunk = static_cast<char*>(platform::system::ReserveLargePages(kChunkBytes));
            // Without address space, the general heap; the block joins the lists when it is freed.
            if (chunk == nullptr) return ::operator new(bytes, kAlignment, std::nothrow);
            arena.next = chunk;
            arena.end = chunk + kChunkBytes;
        }
        void* block = arena.next;
        arena.next += bytes;
        return block;
    }
#endif
    return ::operator new(size, kAlignment, std::nothrow);
}

void FreeRecord(void* block, [[maybe_unused]] std::size_t size) noexcept {
    if (block == nullptr) return;
#ifndef ORV_RECORDS_FROM_HEAP
    const std::size_t lines = Lines(size);
    if (lines <= kClasses) {
        Arena& arena = TheArena();
        std::lock_guard<std::mutex> hold(arena.lock);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = arena.free[lines];
        arena.free[lines] = freed;
        return;
    }
#endif
    ::operator delete(block, kAlignment);
}

}  // namespace orv
