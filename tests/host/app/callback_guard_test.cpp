#include <gtest/gtest.h>

#include <thread>

#include "host/app/state/host_state.h"
#include "host/faults/debug_error.h"

namespace orv {

using namespace orv::host;
namespace {

class CallbackGuard : public ::testing::Test {
 protected:
    void SetUp() override { host::CreateCallbackSlot(); }
    void TearDown() override { host::FreeCallbackSlot(); }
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
    EXPECT_TRUE(host::IsOutsideCallback());
    callback(callback, 0);  // nothing queued ran in between; the next one runs normally
    EXPECT_EQ(ran, 2);
}

TEST_F(CallbackGuard, EachThreadHasItsOwnGuard) {
    ASSERT_TRUE(host::TryEnterCallback());
    bool otherEntered = false;
    std::thread([&] {
        otherEntered = host::TryEnterCallback();
        if (otherEntered) host::LeaveCallback();
    }).join();
    host::LeaveCallback();
    EXPECT_TRUE(otherEntered);
}

TEST(CallbackGuardWithoutSlot, NoCallbackRunsOnceTheSlotIsFreed) {
    host::FreeCallbackSlot();
    EXPECT_FALSE(host::TryEnterCallback());
    EXPECT_TRUE(host::IsOutsideCallback());
}

// A fatal error shown while the runtime starts up cannot end a program that is not running yet: it
// marks start-up as failed and returns, so that start-up shuts down what it brought up.
TEST(FatalErrorDuringStartUp, MarksStartUpFailedInsteadOfEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            host::Host().mainThread = std::this_thread::get_id();
            host::ShowDebugErrorAndEnd("Memory too low to start application");
            std::exit(host::Host().fatalBeforeRun ? 42 : 1);
        },
        ::testing::ExitedWithCode(42), "caption=\"Debug Error\" icon=error buttons=OK");
}

}  // namespace
}  // namespace orv
