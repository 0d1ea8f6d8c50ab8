#pragma once
// Library objects made through the library's aligned allocator, with a null result when memory runs
// out (the library's own operator new would hand a null block to the constructor). They are freed
// with plain delete, which reaches the library's matching operator delete.
#include <LinearMath/btAlignedAllocator.h>

#include <new>
#include <utility>

namespace orv::physics {

template <class T, class... Args>
T* NewAligned(Args&&... args) {
    void* block = btAlignedAlloc(sizeof(T), 16);
    if (block == nullptr) return nullptr;
    return ::new (block) T(std::forward<Args>(args)...);
}

}  // namespace orv::physics
