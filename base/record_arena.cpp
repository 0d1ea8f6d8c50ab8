#include "base/record_arena.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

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

using platform::system::kLargePageBytes;

// Blocks are handed out in steps of a cache line; freed ones wait in a list per step count.
// Larger records than the last class come from the general heap.
constexpr std::size_t kClasses = 256;  // up to 16 KiB
static_assert(kRecordChunkBytes % kLargePageBytes == 0);

// A freed block. The lists are doubly linked and each block keeps its class, so that the blocks of
// a chunk that empties can be walked in address order and taken off their lists one by one.
struct FreeBlock {
    FreeBlock* next;
    FreeBlock* prev;
    std::size_t lines;
};
static_assert(sizeof(FreeBlock) <= kLine);

// A chunk of address space: blocks are cut from its start on, back to back, and the kernel backs
// the large pages they touch.
struct Chunk {
    char* base = nullptr;
    std::size_t cut = 0;   // bytes cut into blocks from the base on
    std::size_t live = 0;  // blocks handed out and not freed
};

std::size_t WholePages(std::size_t bytes) { return (bytes + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes; }

struct Arena {
    std::mutex lock;
    FreeBlock* free[kClasses + 1] = {};
    std::vector<Chunk*> chunks;  // by address
    Chunk* current = nullptr;    // the chunk new blocks are cut from
    // The chunks with no live block that keep their memory, the one emptied last at the end.
    Chunk* reserve[kRecordReserveChunks] = {};
    std::size_t reserved = 0;
    std::size_t committed = 0;  // RecordHeapCommittedBytes

    // The chunk that holds `block`; null for a block of the general heap.
    Chunk* ChunkOf(const void* block) const {
        const char* at = static_cast<const char*>(block);
        auto after = std::upper_bound(chunks.begin(), chunks.end(), at,
                                      [](const char* a, const Chunk* c) { return a < c->base; });
        if (after == chunks.begin()) return nullptr;
        Chunk* chunk = *(after - 1);
        return at < chunk->base + kRecordChunkBytes ? chunk : nullptr;
    }

    void Push(FreeBlock* block, std::size_t lines) {
        block->lines = lines;
        block->prev = nullptr;
        block->next = free[lines];
        if (block->next != nullptr) block->next->prev = block;
        free[lines] = block;
    }

    void Unlink(FreeBlock* block) {
        if (block->prev != nullptr) {
            block->prev->next = block->next;
        } else {
            free[block->lines] = block->next;
        }
        if (block->next != nullptr) block->next->prev = block->prev;
    }

    // A block is handed out of the chunk. An empty chunk with blocks cut from it is in the reserve,
    // which it leaves.
    void Hold(Chunk& chunk) {
        if (chunk.live++ != 0 || chunk.cut == 0) return;
        Chunk** end = reserve + reserved;
        Chunk** at = std::find(reserve, end, &chunk);
        std::copy(at + 1, end, at);
        --reserved;
    }

    // The chunk's last live block was freed: it joins the reserve. When the reserve is full, the
    // chunk that has been in it longest goes back: a program that makes and kills records of one
    // kind in turn keeps the chunk it is using, whatever it killed before.
    void Emptied(Chunk& chunk) {
        if (reserved == kRecordReserveChunks) {
            GiveBack(*reserve[0]);
            std::copy(reserve + 1, reserve + reserved, reserve);
            --reserved;
        }
        reserve[reserved++] = &chunk;
    }

    // The blocks of an empty chunk leave their lists and its memory goes back to the system. The
    // address space stays the heap's, and blocks are cut from its start again.
    void GiveBack(Chunk& chunk) {
        for (char* at = chunk.base; at < chunk.base + chunk.cut;) {
            auto* block = reinterpret_cast<FreeBlock*>(at);
            Unlink(block);
            at += block->lines * kLine;
        }
        platform::system::DiscardLargePages(chunk.base, WholePages(chunk.cut));
        committed -= WholePages(chunk.cut);
        chunk.cut = 0;
    }

    // A chunk with nothing cut from it yet: one given back earlier, or new address space. Null
    // without address space (or memory for the chunk table).
    Chunk* FreshChunk() {
        for (Chunk* chunk : chunks)
            if (chunk->cut == 0 && chunk != current) return chunk;
        try {
            chunks.reserve(chunks.size() + 1);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        auto* chunk = new (std::nothrow) Chunk;
        if (chunk == nullptr) return nullptr;
        chunk->base = static_cast<char*>(platform::system::ReserveLargePages(kRecordChunkBytes));
        if (chunk->base == nullptr) {
            delete chunk;
            return nullptr;
        }
        auto at = std::upper_bound(chunks.begin(), chunks.end(), chunk,
                                   [](const Chunk* a, const Chunk* b) { return a->base < b->base; });
        chunks.insert(at, chunk);
        return chunk;
    }

    // A block cut from the current chunk, or from a fresh one when the rest is too short; null
    // without address space.
    void* Cut(std::size_t bytes) {
        if (current == nullptr || kRecordChunkBytes - current->cut < bytes) {
            Chunk* fresh = FreshChunk();
            if (fresh == nullptr) return nullptr;
            current = fresh;
        }
        Chunk& chunk = *current;
        Hold(chunk);
        void* block = chunk.base + chunk.cut;
        committed -= WholePages(chunk.cut);
        chunk.cut += bytes;
        committed += WholePages(chunk.cut);
        return block;
    }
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
            arena.Unlink(block);
            arena.Hold(*arena.ChunkOf(block));
            return block;
        }
        const std::size_t bytes = lines * kLine;
        if (void* block = arena.Cut(bytes)) return block;
        // Without address space, the general heap; FreeRecord finds no chunk for the block then.
        return ::operator new(bytes, kAlignment, std::nothrow);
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
        if (Chunk* chunk = arena.ChunkOf(block)) {
            arena.Push(static_cast<FreeBlock*>(block), lines);
            if (--chunk->live == 0) arena.Emptied(*chunk);
            return;
        }
    }
#endif
    ::operator delete(block, kAlignment);
}

std::size_t RecordHeapCommittedBytes() noexcept {
#ifndef ORV_RECORDS_FROM_HEAP
    Arena& arena = TheArena();
    std::lock_guard<std::mutex> hold(arena.lock);
    return arena.committed;
#else
    return 0;
#endif
}

}  // namespace orv
