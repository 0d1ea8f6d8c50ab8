#pragma once
// The recursive lock behind the physics locks. The holder's nested takes only count, and an
// uncontended take or release is one atomic operation on the state word, inline at the caller, so
// a lock taken per body command costs little. A thread that finds the lock held sleeps on the
// state word until the holder lets go.
#include <atomic>
#include <cstdint>

namespace orv::physics {

class RecursiveLock {
 public:
    RecursiveLock() = default;
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void lock() {
        const std::uintptr_t self = ThreadTag();
        // Only this thread ever stores its own tag, so seeing it means this thread holds the lock.
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return;
        }
        std::uint32_t state = kFree;
        if (!state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            WaitAndTake(state);
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
    }

    bool try_lock() {
        const std::uintptr_t self = ThreadTag();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++depth_;
            return true;
        }
        std::uint32_t state = kFree;
        if (!state_.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return false;
        owner_.store(self, std::memory_order_relaxed);
        depth_ = 1;
        return true;
    }

    void unlock() {
        if (--depth_ != 0) return;
        owner_.store(0, std::memory_order_relaxed);
        if (state_.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) state_.notify_one();
    }

 private:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::uint32_t kHeld = 1;
    static constexpr std::uint32_t kHeldWithWaiters = 2;

    // An address that is this thread's alone while it lives.
    static std::uintptr_t ThreadTag() {
        static thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }

    // Marks the lock as waited for and sleeps until a release hands it over; `state` is what the
    // failed take found.
    void WaitAndTake(std::uint32_t state) {
        if (state != kHeldWithWaiters) state = state_.exchange(kHeldWithWaiters, std::memory_order_acquire);
        while (state != kFree) {
            state_.wait(kHeldWithWaiters, std::memory_order_relaxed);
            state = state_.exchange(kHeldWithWaiters, std::memory_order_acquire);
        }
    }

    std::atomic<std::uint32_t> state_{kFree};
    std::atomic<std::uintptr_t> owner_{0};
    std::uint32_t depth_ = 0;  // written only by the holder
};

}  // namespace orv::physics
