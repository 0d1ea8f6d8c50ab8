#pragma once
// Blocks of one size for the library objects that every step walks (rigid bodies, constraints),
// cut in order from large chunks: objects made one after another lie next to one another, a few
// to a page, instead of each on a page of its own among the other allocations an entity makes.
// A freed block is kept for the next object of its pool. Safe from any thread.
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace orv::physics {

class BlockPool {
 public:
    // Blocks of at least `size` bytes, each starting on a 64-byte line.
    explicit BlockPool(std::size_t size);
    // Frees the chunks, with every block in them (the pools of PoolOf are never destroyed).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block, or null when memory runs out.
    void* Allocate();
    // Gives back a block of this pool.
    void Free(void* block);
    std::size_t BlockSize() const { return size_; }

 private:
    std::mutex mutex_;
    std::size_t size_;
    void* free_ = nullptr;  // freed blocks, each holding the next one's address
    char* next_ = nullptr;  // the rest of the current chunk
    std::size_t left_ = 0;
    std::vector<void*> chunks_;  // given back only when the pool is destroyed
};

// A pool for one class, made on first use and never destroyed, so that an object freed late (a
// world torn down at exit) still finds it.
template <class T>
BlockPool& PoolOf() {
    static BlockPool* pool = new BlockPool(sizeof(T));
    return *pool;
}

// An object made in a block of `pool`, or null when memory runs out (the library's own operator
// new would hand a null block to the constructor).
template <class T, class... Args>
T* NewPooled(BlockPool& pool, Args&&... args) {
    static_assert(alignof(T) <= 64);
    if (sizeof(T) > pool.BlockSize()) return nullptr;
    void* block = pool.Allocate();
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

// Destroys an object made by NewPooled (through its virtual destructor when T is a base) and
// gives its block back. Null does nothing.
template <class T>
void DeletePooled(BlockPool& pool, T* object) {
    if (object == nullptr) return;
    object->~T();
    pool.Free(object);
}

}  // namespace orv::physics
