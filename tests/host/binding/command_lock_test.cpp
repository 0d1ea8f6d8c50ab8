// The command lock on real threads: one holder at a time, recursion on the holder's thread, and
// levels counted per thread, so that no thread can release levels that another one holds.

#include "host/binding/command_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orv {

using namespace orv::host;
namespace {

// A thread that takes the lock `levels` times and holds it until told to let go.
class Holder {
 public:
    explicit Holder(int levels)
        : thread_([this, levels] {
              for (int i = 0; i < levels; ++i) host::EnterCommandLock();
              holding_ = true;
              while (!letGo_) std::this_thread::yield();
              depthBeforeLeaving_ = host::CommandLockDepth();
              for (int i = 0; i < levels; ++i) host::LeaveCommandLock();
              depthAfterLeaving_ = host::CommandLockDepth();
          }) {
        while (!holding_) std::this_thread::yield();
    }
    ~Holder() {
        if (thread_.joinable()) Finish();
    }
    // Lets go and waits for the thread; what it saw of its own depth.
    void Finish() {
        letGo_ = true;
        thread_.join();
    }
    int depthBeforeLeaving() const { return depthBeforeLeaving_; }
    int depthAfterLeaving() const { return depthAfterLeaving_; }

 private:
    std::atomic<bool> holding_{false};
    std::atomic<bool> letGo_{false};
    int depthBeforeLeaving_ = -1;
    int depthAfterLeaving_ = -1;
    std::thread thread_;
};

bool TryFromAnotherThread() {
    bool taken = false;
    std::thread([&] {
        taken = host::TryEnterCommandLock();
        if (taken) host::LeaveCommandLock();
    }).join();
    return taken;
}

TEST(CommandLock, TheHolderTakesItAgainWithoutWaitingAndEveryLevelNeedsItsRelease) {
    host::EnterCommandLock();
    EXPECT_TRUE(host::TryEnterCommandLock());
    host::EnterCommandLock();
    EXPECT_EQ(host::CommandLockDepth(), 3);
    host::LeaveCommandLock();
    host::LeaveCommandLock();
    EXPECT_EQ(host::CommandLockDepth(), 1);
    EXPECT_FALSE(TryFromAnotherThread()) << "one level is still held";
    host::LeaveCommandLock();
    EXPECT_EQ(host::CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());

    host::LeaveCommandLock();  // with no level held: nothing happens
    EXPECT_EQ(host::CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

TEST(CommandLock, TryEnterFromANonHolderFailsAndLeavesItsDepthAlone) {
    Holder holder(1);
    EXPECT_FALSE(host::TryEnterCommandLock());
    EXPECT_EQ(host::CommandLockDepth(), 0);
    holder.Finish();
    EXPECT_TRUE(host::TryEnterCommandLock());
    EXPECT_EQ(host::CommandLockDepth(), 1);
    host::LeaveCommandLock();
}

// With one depth shared by all threads, a thread holding no level (one that ends outside any
// command, or the shutdown on the main thread) released the levels of whichever thread held the
// lock. Each thread's releases now reach only its own levels.
TEST(CommandLock, AThreadWithoutLevelsCannotReleaseAnotherThreadsLevels) {
    Holder holder(2);

    host::LeaveCommandLock();
    EXPECT_EQ(host::LeaveCommandLockCompletely(), 0);
    std::thread endsOutsideACommand([] { host::LeaveCommandLockCompletely(); });
    endsOutsideACommand.join();

    EXPECT_FALSE(host::TryEnterCommandLock()) << "the holder still holds the lock";
    EXPECT_FALSE(TryFromAnotherThread());
    holder.Finish();
    EXPECT_EQ(holder.depthBeforeLeaving(), 2);
    EXPECT_EQ(holder.depthAfterLeaving(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

TEST(CommandLock, ReleasingCompletelyGivesBackAllOfTheCallersLevelsAndSaysHowMany) {
    for (int i = 0; i < 3; ++i) host::EnterCommandLock();
    EXPECT_EQ(host::LeaveCommandLockCompletely(), 3);
    EXPECT_EQ(host::CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

// The main thread looping on Pause takes the lock again right after each release and holds it
// while it sleeps. A thread waiting for the lock must get it at that release, not only when the
// main thread happens to be slower than the waiter's wake-up.
TEST(CommandLock, AThreadThatKeepsTakingTheLockCannotShutAWaiterOut) {
    constexpr int kWorkerTurns = 100;
    std::atomic<int> turns{0};
    std::thread worker([&turns] {
        for (int i = 0; i < kWorkerTurns; ++i) {
            host::EnterCommandLock();
            ++turns;
            host::LeaveCommandLock();
        }
    });
    int mainTurns = 0;
    for (; mainTurns < 20 * kWorkerTurns && turns < kWorkerTurns; ++mainTurns) {
        host::EnterCommandLock();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        host::LeaveCommandLock();
    }
    worker.join();
    EXPECT_LT(mainTurns, 20 * kWorkerTurns) << "the worker got " << turns << " turns";
}

TEST(CommandLock, ATimedTryWaitsInLineAndGivesUpWhenTheHolderKeepsIt) {
    {
        Holder holder(1);
        EXPECT_FALSE(host::TryEnterCommandLockFor(std::chrono::milliseconds(20)));
        EXPECT_EQ(host::CommandLockDepth(), 0);
        EXPECT_FALSE(TryFromAnotherThread()) << "the holder still holds it";
    }
    // Given up waiters leave the line: the free lock is taken at once.
    EXPECT_TRUE(TryFromAnotherThread());

    std::atomic<bool> taken{false};
    Holder* holder = new Holder(1);
    std::thread waiter([&taken] {
        taken = host::TryEnterCommandLockFor(std::chrono::seconds(20));
        if (taken) host::LeaveCommandLock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    delete holder;  // releases: the lock passes to the waiter
    waiter.join();
    EXPECT_TRUE(taken);
}

}  // namespace
}  // namespace orv
