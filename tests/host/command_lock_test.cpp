// The command lock on real threads: one holder at a time, recursion on the holder's thread, and
// levels counted per thread, so that no thread can release levels that another one holds.

#include "host/binding/command_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orv {
namespace {

// A thread that takes the lock `levels` times and holds it until told to let go.
class Holder {
 public:
    explicit Holder(int levels)
        : thread_([this, levels] {
              for (int i = 0; i < levels; ++i) EnterCommandLock();
              holding_ = true;
              while (!letGo_) std::this_thread::yield();
              depthBeforeLeaving_ = CommandLockDepth();
              for (int i = 0; i < levels; ++i) LeaveCommandLock();
              depthAfterLeaving_ = CommandLockDepth();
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
        taken = TryEnterCommandLock();
        if (taken) LeaveCommandLock();
    }).join();
    return taken;
}

TEST(CommandLock, TheHolderTakesItAgainWithoutWaitingAndEveryLevelNeedsItsRelease) {
    EnterCommandLock();
    EXPECT_TRUE(TryEnterCommandLock());
    EnterCommandLock();
    EXPECT_EQ(CommandLockDepth(), 3);
    LeaveCommandLock();
    LeaveCommandLock();
    EXPECT_EQ(CommandLockDepth(), 1);
    EXPECT_FALSE(TryFromAnotherThread()) << "one level is still held";
    LeaveCommandLock();
    EXPECT_EQ(CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());

    LeaveCommandLock();  // with no level held: nothing happens
    EXPECT_EQ(CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

TEST(CommandLock, TryEnterFromANonHolderFailsAndLeavesItsDepthAlone) {
    Holder holder(1);
    EXPECT_FALSE(TryEnterCommandLock());
    EXPECT_EQ(CommandLockDepth(), 0);
    holder.Finish();
    EXPECT_TRUE(TryEnterCommandLock());
    EXPECT_EQ(CommandLockDepth(), 1);
    LeaveCommandLock();
}

// With one depth shared by all threads, a thread holding no level (one that ends outside any
// command, or the shutdown on the main thread) released the levels of whichever thread held the
// lock. Each thread's releases now reach only its own levels.
TEST(CommandLock, AThreadWithoutLevelsCannotReleaseAnotherThreadsLevels) {
    Holder holder(2);

    LeaveCommandLock();
    EXPECT_EQ(LeaveCommandLockCompletely(), 0);
    std::thread endsOutsideACommand([] { LeaveCommandLockCompletely(); });
    endsOutsideACommand.join();

    EXPECT_FALSE(TryEnterCommandLock()) << "the holder still holds the lock";
    EXPECT_FALSE(TryFromAnotherThread());
    holder.Finish();
    EXPECT_EQ(holder.depthBeforeLeaving(), 2);
    EXPECT_EQ(holder.depthAfterLeaving(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

TEST(CommandLock, ReleasingCompletelyGivesBackAllOfTheCallersLevelsAndSaysHowMany) {
    for (int i = 0; i < 3; ++i) EnterCommandLock();
    EXPECT_EQ(LeaveCommandLockCompletely(), 3);
    EXPECT_EQ(CommandLockDepth(), 0);
    EXPECT_TRUE(TryFromAnotherThread());
}

}  // namespace
}  // namespace orv
