/*
 * Checks when WM_TIMER messages come out of the message queue and what stops, restarts or orders
 * them. The usual test sets a timer, moves the test clock forward by hand and drains the queue
 * through TimersNow, so the exact millisecond of a tick can be asserted without sleeping. A tick
 * is taken at retrieval, so when a test drains matters as much as how far it advances the clock.
 * Two tests block in GetMessage instead, one woken by a second thread that moves the test clock,
 * the other by the real clock.
 */
#include "platform/win/messages/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using platform::clock::AdvanceTestClock;
using platform::clock::UseTestClock;

class TimerTest : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Set anew for each test, since some tests move to another start or to the real clock.
        UseTestClock(kStart);
        hwnd_ = Make(WS_POPUP);
    }

    // The ids of the WM_TIMER messages that retrieval gives now, until the queue is empty.
    std::vector<UINT_PTR> TimersNow() {
        std::vector<UINT_PTR> ids;
        MSG msg{};
        // The null window takes in timers that belong to no window as well.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_TIMER) ids.push_back(msg.wParam);
            DispatchMessage(&msg);
            // A removed tick must restart its period; if it stayed due, this loop would not end by
            // itself.
            if (ids.size() > 100) break;
        }
        return ids;
    }

    static constexpr DWORD kStart = 1000;
    HWND hwnd_ = nullptr;
};

// Total times of the ticks: 40, 80, 1080 and 1120. The late tick taken at 1080 starts a new period
// there, so 1119 gives nothing.
TEST_F(TimerTest, TimerFiresOncePerPeriodNeverEarlyAndNeverMakesUpMissedTicks) {
    ASSERT_EQ(SetTimer(hwnd_, 1, 40, nullptr), 1u);
    struct Step {
        DWORD advance;
        std::size_t ticks;
    };
    const Step steps[] = {
        {0, 0},  {39, 0}, {1, 1},     // due at 40
        {0, 0},                       // the period restarts when the tick is taken
        {39, 0}, {1, 1},  {1000, 1},  // a long gap gives one tick, not 25
        {39, 0}, {1, 1},
    };
    DWORD elapsed = 0;
    for (const Step& step : steps) {
        AdvanceTestClock(step.advance);
        elapsed += step.advance;
        SCOPED_TRACE(elapsed);
        EXPECT_EQ(TimersNow().size(), step.ticks);
    }
}

TEST_F(TimerTest, TickReachesTheWindowProcedureWithTheTimerId) {
    SetTimer(hwnd_, 5, 10, nullptr);
    AdvanceTestClock(10);
    ClearLog();
    EXPECT_EQ(TimersNow(), std::vector<UINT_PTR>{5});
    ASSERT_EQ(MessagesOf(hwnd_), std::vector<UINT>{WM_TIMER});
    EXPECT_EQ(Logged()[0].wParam, 5u);
    EXPECT_EQ(Logged()[0].lParam, 0);
}

TEST_F(TimerTest, KillTimerStopsTheTicksEvenWhenOneIsDue) {
    SetTimer(hwnd_, 1, 40, nullptr);
    AdvanceTestClock(40);
    EXPECT_TRUE(KillTimer(hwnd_, 1));
    EXPECT_TRUE(TimersNow().empty());
    AdvanceTestClock(400);
    EXPECT_TRUE(TimersNow().empty());
    // Cleared first, so that an older error cannot satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(KillTimer(hwnd_, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Set at 0 and again at 30, the timer is due at 70: nothing at 60, one tick at 70.
TEST_F(TimerTest, SettingAnExistingTimerAgainRestartsIt) {
    SetTimer(hwnd_, 1, 40, nullptr);
    AdvanceTestClock(30);
    SetTimer(hwnd_, 1, 40, nullptr);
    AdvanceTestClock(30);
    EXPECT_TRUE(TimersNow().empty());
    AdvanceTestClock(10);
    EXPECT_EQ(TimersNow().size(), 1u);
}

// At 25 timer 1 is 15 ms overdue and timers 2 and 3 are 5 ms overdue. The message is posted after
// all three are due and still comes out first.
TEST_F(TimerTest, PostedMessagesComeBeforeTicksAndTheMostOverdueTimerFirst) {
    SetTimer(hwnd_, 2, 20, nullptr);
    SetTimer(hwnd_, 1, 10, nullptr);
    SetTimer(hwnd_, 3, 20, nullptr);
    AdvanceTestClock(25);
    PostMessage(hwnd_, WM_USER, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(TimersNow(), (std::vector<UINT_PTR>{1, 2, 3})) << "1 is most overdue, then 2 and 3 as set";
}

// Removed at 45, the timer is next due at 85, so 84 gives nothing. Counted from the peek at 40, it
// would already have been due at 80.
TEST_F(TimerTest, PeekingWithoutRemovingDoesNotRestartTheTimer) {
    SetTimer(hwnd_, 1, 40, nullptr);
    AdvanceTestClock(40);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.time, kStart + 40);
    AdvanceTestClock(5);
    EXPECT_EQ(TimersNow().size(), 1u);
    AdvanceTestClock(39);
    EXPECT_TRUE(TimersNow().empty()) << "the period counts from the removal at 45";
}

// 40 ms after 0xFFFFFFF0 is 0x18. The first advance reaches 0x10, 32 ms in; the second reaches
// 0x18.
TEST_F(TimerTest, TimersKeepWorkingAcrossTheWrapOfTheClock) {
    UseTestClock(0xFFFFFFF0u);
    SetTimer(hwnd_, 1, 40, nullptr);
    AdvanceTestClock(0x20);
    EXPECT_TRUE(TimersNow().empty());
    AdvanceTestClock(8);
    EXPECT_EQ(TimersNow().size(), 1u);
}

// Global because a timer procedure is a plain function and cannot capture a test's locals; the
// test clears it before use.
std::vector<UINT_PTR> g_procedureTicks;
void CountTick(HWND, UINT message, UINT_PTR id, DWORD) {
    if (message == WM_TIMER) g_procedureTicks.push_back(id);
}

TEST_F(TimerTest, ThreadTimerGetsItsOwnIdAndItsProcedureIsCalledByDispatch) {
    g_procedureTicks.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 10, &CountTick);
    ASSERT_NE(id, 0u);
    UINT_PTR second = SetTimer(nullptr, 12345, 10, &CountTick);  // not an existing timer: a new id
    EXPECT_NE(second, id);
    AdvanceTestClock(10);
    EXPECT_EQ(TimersNow(), (std::vector<UINT_PTR>{id, second}));
    EXPECT_EQ(g_procedureTicks, (std::vector<UINT_PTR>{id, second}));
    // These timers belong to no window, so the test removes them itself.
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_TRUE(KillTimer(nullptr, second));
}

TEST_F(TimerTest, PeriodIsClampedToTheMinimum) {
    SetTimer(hwnd_, 1, 0, nullptr);
    AdvanceTestClock(USER_TIMER_MINIMUM - 1);
    EXPECT_TRUE(TimersNow().empty());
    AdvanceTestClock(1);
    EXPECT_EQ(TimersNow().size(), 1u);
}

TEST_F(TimerTest, WaitingGetMessageWakesWhenTheTestClockMakesATimerDue) {
    SetTimer(hwnd_, 1, 40, nullptr);
    std::thread advancer([&] {
        // Gives GetMessage time to start waiting. If the clock moves first, the timer is simply
        // due already and the result is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        AdvanceTestClock(40);
    });
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    advancer.join();
}

TEST_F(TimerTest, RealClockTimerWakesAWaitingGetMessage) {
    // Switched before SetTimer, so that the period is measured on the clock that will end it.
    platform::clock::UseRealClock();
    DWORD before =
        platform::clock::GetTickMs();  // read before the timer starts, so a slow start cannot shorten the wait seen
    SetTimer(hwnd_, 1, 15, nullptr);
    MSG msg{};
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    // The unsigned difference stays right if the tick count wraps in between.
    EXPECT_GE(platform::clock::GetTickMs() - before, 15u);
}

TEST_F(TimerTest, TimerOfAnotherThreadsWindowCannotBeSet) {
    DWORD error = 0;
    // Both results start at values the checks reject, so they pass only if the thread wrote them.
    UINT_PTR id = 1;
    std::thread other([&] {
        id = SetTimer(hwnd_, 1, 10, nullptr);
        // The last error is kept per thread, so it has to be read here and not after the join.
        error = GetLastError();
    });
    other.join();
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace orv::platform::win
