#include <gtest/gtest.h>

#include <thread>

#include "host/faults/debug_error.h"
#include "host/app/host_state.h"

namespace orv {
namespace {

class CallbackGuard : public ::testing::Test {
 protected:
    void SetUp() override { CreateCallbackSlot(); }
    void TearDown() override { FreeCallbackSlot(); }
};

TEST_F(CallbackGuard, ANestedCallbackIsSkippedNotQueued) {
    int ran = 0;
    auto callback = [&](auto&& self, int depth) -> void {
        if (!TryEnterCallback()) return;  // skipped: nothing remembers it
        ++ran;
        EXPECT_FALSE(IsOutsideCallback());
        if (depth < 3) self(self, depth + 1);  // a command inside the callback raising another one
        LeaveCallback();
    };
    callback(callback, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(IsOutsideCallback());
    callback(callback, 0);  // nothing queued ran in between; the next one runs normally
    EXPECT_EQ(ran, 2);
}

TEST_F(CallbackGuard, EachThreadHasItsOwnGuard) {
    ASSERT_TRUE(TryEnterCallback());
    bool otherEntered = false;
    std::thread([&] {
        otherEntered = TryEnterCallback();
        if (otherEntered) LeaveCallback();
    }).join();
    LeaveCallback();
    EXPECT_TRUE(otherEntered);
}

TEST(CallbackGuardWithoutSlot, NoCallbackRunsOnceTheSlotIsFreed) {
    FreeCallbackSlot();
    EXPECT_FALSE(TryEnterCallback());
    EXPECT_TRUE(IsOutsideCallback());
}

// A fatal error shown while the runtime starts up cannot end a program that is not running yet: it
// marks start-up as failed and returns, so that start-up shuts down what it brought up.
TEST(FatalErrorDuringStartUp, MarksStartUpFailedInsteadOfEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Host().mainThread = std::this_thread::get_id();
            ShowDebugErrorAndEnd("Memory too low to start application");
            std::exit(Host().fatalBeforeRun ? 42 : 1);
        },
        ::testing::ExitedWithCode(42), "caption=\"Debug Error\" icon=error buttons=OK");
}

}  // namespace
}  // namespace orv
