// The physics locks' recursive lock: the holder's nested takes, exclusion of other threads until
// the outermost release, and the hand-over to threads that sleep on it.
#include "physics/core/recursive_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::physics::test {
namespace {

bool TryLockOnOtherThread(RecursiveLock& lock) {
    bool taken = false;
    std::thread([&] {
        taken = lock.try_lock();
        if (taken) lock.unlock();
    }).join();
    return taken;
}

TEST(RecursiveLock, NestedTakesHoldUntilTheOutermostRelease) {
    RecursiveLock lock;
    lock.lock();
    EXPECT_TRUE(lock.try_lock());
    lock.lock();
    lock.unlock();
    lock.unlock();
    EXPECT_FALSE(TryLockOnOtherThread(lock)) << "still held once";
    lock.unlock();
    EXPECT_TRUE(TryLockOnOtherThread(lock));
    // Taken again after another thread held and released it.
    lock.lock();
    EXPECT_FALSE(TryLockOnOtherThread(lock));
    lock.unlock();
}

// Threads that find the lock held sleep and are woken one by one; an unprotected counter
// changed under the lock, with nested takes, loses no increment.
TEST(RecursiveLock, ContendedTakesExcludeEachOther) {
    RecursiveLock lock;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard outer(lock);
                if (inside.fetch_add(1) != 0) overlapped = true;
                std::lock_guard inner(lock);
                ++counter;
                inside.fetch_sub(1);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
    EXPECT_FALSE(overlapped);
}

}  // namespace
}  // namespace orv::physics::test
