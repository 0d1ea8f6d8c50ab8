/*
 * Exercises a 32-bit millisecond tick whose source is switched globally between real time and a
 * value that tests set and advance by hand. The choice of source outlives a test, so the fixture's
 * teardown returns to the real clock. A listener counts the notifications that switches and
 * advances produce.
 */
#include "platform/clock/engine_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orv::platform::clock {
namespace {

class EngineClockTest : public ::testing::Test {
 protected:
    void TearDown() override { UseRealClock(); }
};

TEST_F(EngineClockTest, TestClockMovesOnlyWhenAdvancedAndWrapsAt32Bits) {
    UseTestClock(0xFFFFFFF0u);
    EXPECT_TRUE(IsTestClockInUse());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(GetTickMs(), 0xFFFFFFF0u);
    AdvanceTestClock(0x20);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    EXPECT_EQ(GetTickMs(), 0x10u);
    EXPECT_EQ(GetTickMs() - 0xFFFFFFF0u, 0x20u);  // differences stay right across the wrap
}

TEST_F(EngineClockTest, RealClockRunsWithWallTimeAndIgnoresTestAdvances) {
    UseTestClock(5);
    UseRealClock();
    EXPECT_FALSE(IsTestClockInUse());
    std::uint32_t before = GetTickMs();
    AdvanceTestClock(1000000);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::uint32_t elapsed = GetTickMs() - before;
    EXPECT_GE(elapsed, 20u);
    // The bound lies far below the 1000000 advanced above, so an advance leaking into the real
    // clock would fail here.
    EXPECT_LT(elapsed, 100000u);
}

std::atomic<int> g_changes{0};
void CountChange() { ++g_changes; }

TEST_F(EngineClockTest, ListenersHearEveryChangeOfTheTestClock) {
    // The static initializer registers the listener once per process, even when the test is
    // repeated.
    static const bool added = (AddClockChangeListener(&CountChange), true);
    ASSERT_TRUE(added);
    int before = g_changes;
    UseTestClock(0);
    AdvanceTestClock(1);
    AdvanceTestClock(1);
    UseRealClock();
    // Two switches and two advances make four.
    EXPECT_EQ(g_changes - before, 4);
}

}  // namespace
}  // namespace orv::platform::clock
