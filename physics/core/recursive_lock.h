#pragma once
// The recursive lock behind the physics locks. The holder's nested takes only count, and an
// uncontended take or release is one atomic operation on the state word, inline at the caller, so
// a lock taken per body command costs little. A thread that finds the lock held sleeps on the
// state word until the holder lets go. Under ThreadSanitizer every take and release is announced
// to it as a mutex's, so it checks the order in which the locks are taken as it does for the
// system's mutexes.
#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_THREAD__)
#define ORV_RECURSIVE_LOCK_ANNOTATED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORV_RECURSIVE_LOCK_ANNOTATED 1
#endif
#endif
#ifdef ORV_RECURSIVE_LOCK_ANNOTATED
#include <sanitizer/tsan_interface.h>
#endif

namespace orv::physics {

class RecursiveLock {
 public:
    RecursiveLock() = default;
#ifdef ORV_RECURSIVE_LOCK_ANNOTATED
    ~RecursiveLock() { __tsan_mutex_destroy(this, 0); }
#endif
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void lock() {
        Announce(kBeforeLock, 0);
        Take();
        Announce(kAfterLock, 0);
    }

    bool try_lock() {
        Announce(kBeforeLock, kTry);
        const bool taken = TryTake();
        Announce(kAfterLock, taken ? kTry : kTryFailed);
        return taken;
    }

    void unlock() {
        Announce(kBeforeUnlock, 0);
        Release();
        Announce(kAfterUnlock, 0);
    }

 private:
    static constexpr std::uint32_t kFree = 0;
    static constexpr std::uint32_t kHeld = 1;
    static constexpr std::uint32_t kHeldWithWaiters = 2;

    void Take() {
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

    bool TryTake() {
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

    void Release() {
        if (--depth_ != 0) return;
        owner_.store(0, std::memory_order_relaxed);
        if (state_.exchange(kFree, std::memory_order_release) == kHeldWithWaiters) state_.notify_one();
    }

    enum Moment { kBeforeLock, kAfterLock, kBeforeUnlock, kAfterUnlock };
#ifdef ORV_RECURSIVE_LOCK_ANNOTATED
    static constexpr unsigned kTry = __tsan_mutex_try_lock;
    static constexpr unsigned kTryFailed = __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed;
    // Every take, nested or not, is one lock to ThreadSanitizer, which counts a holder's nested
    // takes itself.
    void Announce(Moment moment, unsigned flags) {
        switch (moment) {
            case kBeforeLock:
                __tsan_mutex_pre_lock(this, flags);
                break;
            case kAfterLock:
                __tsan_mutex_post_lock(this, flags, 0);
                break;
            case kBeforeUnlock:
                __tsan_mutex_pre_unlock(this, flags);
                break;
            case kAfterUnlock:
                __tsan_mutex_post_unlock(this, flags);
                break;
        }
    }
#else
    static constexpr unsigned kTry = 0;
    static constexpr unsigned kTryFailed = 0;
    void Announce(Moment, unsigned) {}
#endif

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
