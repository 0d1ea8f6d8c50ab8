// The command lock on real threads: one holder at a time, recursion on the holder's thread, and
// levels counted per thread, so that no thread can release levels that another one holds.

#include "host/binding/command_lock.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace orv
