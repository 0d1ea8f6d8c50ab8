#pragma once
// The heap of the records the renderer reads every frame by the thousand (entities, surfaces).
// Such a record is kilobytes long and the fields a frame reads lie spread over it, so that a frame
// touches several pages per record; from the general heap, thousands of them need more address
// translations than the processor keeps, and each visit pays for the misses. Here they lie in
// large pages, with a cache-line-aligned start, and freed blocks are reused for records of the
// same size class; the memory of records that are all gone goes back to the system (see
// kRecordChunkBytes). In sanitizer builds the records come from the general heap, where the
// sanitizers watch them.
#include <cstddef>
#include <new>

namespace orv {

// A block of at least `size` bytes aligned to 64 bytes; null when there is no memory.
void* AllocRecord(std::size_t size) noexcept;

// Gives back a block of AllocRecord with the same size; null does nothing.
void FreeRecord(void* block, std::size_t size) noexcept;

// The heap takes address space a chunk at a time. A chunk whose blocks are all free again gives its
// memory back to the system, except for a reserve of wholly free chunks kept for the next records.
inline constexpr std::size_t kRecordChunkBytes = std::size_t{32} << 20;
inline constexpr std::size_t kRecordReserveChunks = 1;

// The memory the heap holds in its large pages: the part of each chunk that blocks were cut from,
// in whole large pages. 0 in sanitizer builds.
std::size_t RecordHeapCommittedBytes() noexcept;

// Class-scope allocation functions that place the class's objects (and those of classes derived
// from it) through AllocRecord; over-aligned classes up to 64 bytes included.
#define ORV_RECORD_ARENA_OPERATORS                                                                                   \
    static void* operator new(std::size_t size) {                                                                    \
        void* block = ::orv::AllocRecord(size);                                                                      \
        if (block == nullptr) throw std::bad_alloc();                                                                \
        return block;                                                                                                \
    }                                                                                                                \
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ::orv::AllocRecord(size); } \
    static void* operator new(std::size_t size, std::align_val_t) { return operator new(size); }                     \
    static void* operator new(std::size_t size, std::align_val_t, const std::nothrow_t&) noexcept {                  \
        return ::orv::AllocRecord(size);                                                                             \
    }                                                                                                                \
    static void* operator new(std::size_t, void* at) noexcept { return at; }                                         \
    static void operator delete(void* block, std::size_t size) noexcept { ::orv::FreeRecord(block, size); }          \
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {                          \
        ::orv::FreeRecord(block, size);                                                                              \
    }

}  // namespace orv
