// Program threads, program locks, each thread's fault report and the freeze-relief watchdog with
// real threads. The program's table is bound thread-safe (bind flag 8), so every command below runs
// through its stub under the command lock, as a thread-safe program's calls do. The test's own
// thread plays the main thread. Waits are bounded generously; nothing here asserts how fast
// anything is.

#include "host/threads/program_threads.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/millisecs.h"
#include "gen/client_commands.h"
#include "host/app/state/host_state.h"
#include "host/binding/command_binder.h"
#include "host/binding/command_lock.h"
#include "host/binding/live_records.h"
#include "host/faults/fatal_report.h"
#include "host/threads/freeze_relief.h"
#include "host/threads/program_locks.h"
#include "platform/clock/engine_clock.h"
#include "platform/mfc/win_thread.h"
#include "runtime/engine_assembly.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
namespace {

using namespace std::chrono_literals;

const client::CommandCells& Cmd() { return test::RuntimeBoundCells(host::kBindThreadSafe); }

// Polls `done` every millisecond for up to 10 s.
bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

host::LockObject* Lock(std::uintptr_t handle) { return reinterpret_cast<host::LockObject*>(handle); }
host::ThreadObject* Thread(std::uintptr_t handle) { return reinterpret_cast<host::ThreadObject*>(handle); }
void* Fn(void (*f)(std::uintptr_t, std::int32_t)) { return reinterpret_cast<void*>(f); }
void* Callback(void (*f)(std::uintptr_t)) { return reinterpret_cast<void*>(f); }

class ProgramThreads : public ::testing::Test {
 protected:
    // The engine's tables first: binding through the runtime's binder needs them (without them the
    // bind shows the "not installed" box and the process ends with exit code 0 before any test).
    static void SetUpTestSuite() {
        runtime::AssembleEngine();
        Cmd();
    }
    void SetUp() override {
        mainThread_.AttachToCurrentThread();
        host::Host().mainThread = std::this_thread::get_id();
        host::CreateCallbackSlot();
        InitTimers();
        host::InitThreads();
        SetFreezeReliefTime(100);
    }
    // The threads' shutdown, as the end of the program runs it.
    void TearDown() override {
        host::StopProgramThreads();
        host::ReleaseThreadServices();
        EXPECT_EQ(host::ListedThreadCount(), 0u);
        EXPECT_EQ(host::CommandLockDepth(), 0);
        host::FreeCallbackSlot();
        host::Host().mainThread = {};
    }

    platform::mfc::CWinThread mainThread_;
};

// --- Locks ---------------------------------------------------------------------------------------

std::atomic<std::uintptr_t> g_lock{0};
std::atomic<int> g_captured{0};    // captures that returned
std::atomic<bool> g_owned{false};  // whether the last capture left the thread owning the lock
std::atomic<bool> g_go{false};

// Captures the lock once, notes whether it owns it, and releases it again when it did.
void CaptureOnce(std::uintptr_t, std::int32_t) {
    Cmd().CaptureLock(g_lock);
    g_owned = Lock(g_lock)->ownerThread.load() == std::this_thread::get_id();
    ++g_captured;
    if (g_owned) Cmd().ReleaseLock(g_lock);
}

TEST_F(ProgramThreads, CapturingTwiceAndReleasingOnceKeepsTheLockOwned) {
    g_captured = 0;
    g_lock = Cmd().MakeLock();
    ASSERT_TRUE(host::IsLiveRecord(g_lock, host::HandleType::ThreadLock));
    Cmd().CaptureLock(g_lock);
    Cmd().CaptureLock(g_lock);
    Cmd().ReleaseLock(g_lock);
    EXPECT_EQ(Lock(g_lock)->recursion, 1);

    ASSERT_NE(Cmd().MakeThread(Fn(&CaptureOnce), 0), 0u);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(g_captured, 0) << "the thread got a lock that is still owned";

    Cmd().ReleaseLock(g_lock);
    ASSERT_TRUE(WaitFor([] { return g_captured == 1; }));
    EXPECT_TRUE(g_owned);
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_EQ(Lock(g_lock)->recursion, 0);
    Cmd().KillLock(g_lock);
    EXPECT_FALSE(host::IsLiveRecord(g_lock, host::HandleType::ThreadLock));
}

void ReleaseFromAnotherThread(std::uintptr_t, std::int32_t) {
    Cmd().ReleaseLock(g_lock);
    ++g_captured;
}

TEST_F(ProgramThreads, ReleaseByAThreadThatDoesNotOwnTheLockIsIgnored) {
    g_captured = 0;
    g_lock = Cmd().MakeLock();
    Cmd().CaptureLock(g_lock);
    Cmd().MakeThread(Fn(&ReleaseFromAnotherThread), 0);
    ASSERT_TRUE(WaitFor([] { return g_captured == 1; }));
    EXPECT_EQ(Lock(g_lock)->recursion, 1);
    EXPECT_EQ(Lock(g_lock)->ownerThread.load(), std::this_thread::get_id());
    Cmd().ReleaseLock(g_lock);
    EXPECT_EQ(Lock(g_lock)->recursion, 0);
}

// Captures the lock twice, then waits for the go to release it once.
void CaptureTwiceThenReleaseOnce(std::uintptr_t, std::int32_t) {
    Cmd().CaptureLock(g_lock);
    Cmd().CaptureLock(g_lock);
    ++g_captured;
    while (!g_go) Cmd().Pause(1);
    Cmd().ReleaseLock(g_lock);
}

std::atomic<bool> g_waiterReturned{false};
void CaptureAndNote(std::uintptr_t, std::int32_t) {
    Cmd().CaptureLock(g_lock);
    // The killer frees the lock as soon as this waiter has given up, so the waiter must not look
    // at the lock again: it asks its own thread object whether it came back owning a lock.
    const host::ThreadObject* self = host::GetCurrentThreadObject();
    g_owned = self && self->heldLocks.first != nullptr;
    g_waiterReturned = true;
}

TEST_F(ProgramThreads, LockKilledByANonOwnerLivesUntilTheOwnersNextReleaseAndWaitersGiveUp) {
    g_captured = 0;
    g_go = false;
    g_waiterReturned = false;
    g_owned = true;
    g_lock = Cmd().MakeLock();
    Cmd().MakeThread(Fn(&CaptureTwiceThenReleaseOnce), 0);
    ASSERT_TRUE(WaitFor([] { return g_captured == 1; }));
    Cmd().MakeThread(Fn(&CaptureAndNote), 0);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1; }));

    Cmd().KillLock(g_lock);  // the main thread does not own it
    EXPECT_TRUE(host::IsLiveRecord(g_lock, host::HandleType::ThreadLock));
    EXPECT_EQ(Lock(g_lock)->flags.load() & host::kLockKillPending, host::kLockKillPending);
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(g_waiterReturned);

    g_go = true;  // one release of two captures destroys it
    ASSERT_TRUE(WaitFor([] { return !host::IsLiveRecord(g_lock, host::HandleType::ThreadLock); }));
    ASSERT_TRUE(WaitFor([] { return g_waiterReturned.load(); }));
    EXPECT_FALSE(g_owned) << "the waiter returned owning a killed lock";
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
}

TEST_F(ProgramThreads, KillByTheOwnerReleasesEveryCaptureAndWaitersGiveUp) {
    g_waiterReturned = false;
    g_owned = true;
    g_lock = Cmd().MakeLock();
    Cmd().CaptureLock(g_lock);
    Cmd().CaptureLock(g_lock);
    Cmd().MakeThread(Fn(&CaptureAndNote), 0);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1; }));
    Cmd().KillLock(g_lock);
    EXPECT_FALSE(host::IsLiveRecord(g_lock, host::HandleType::ThreadLock));
    ASSERT_TRUE(WaitFor([] { return g_waiterReturned.load(); }));
    EXPECT_FALSE(g_owned);
}

// A thread waiting for a program lock holds no level of the command lock, so other threads run
// commands meanwhile; once it owns the lock it holds the levels it had before: its own and its
// stub's, which the stub gives back when CaptureLock returns.
std::atomic<int> g_depthAfterCapture{-1};
void CaptureInsideTwoLevels(std::uintptr_t, std::int32_t) {
    host::EnterCommandLock();  // as a command that captures from a user callback would hold it
    Cmd().CaptureLock(g_lock);
    g_depthAfterCapture = host::CommandLockDepth();
    Cmd().ReleaseLock(g_lock);
    host::LeaveCommandLock();
}

TEST_F(ProgramThreads, WaitingForALockGivesTheCommandLockBackAndTakesTheSameLevelsAfter) {
    g_depthAfterCapture = -1;
    g_lock = Cmd().MakeLock();
    Cmd().CaptureLock(g_lock);
    Cmd().MakeThread(Fn(&CaptureInsideTwoLevels), 0);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1; }));
    // The waiter holds no level now: the command lock is free for this thread.
    ASSERT_TRUE(host::TryEnterCommandLock());
    host::LeaveCommandLock();
    Cmd().ReleaseLock(g_lock);
    ASSERT_TRUE(WaitFor([] { return g_depthAfterCapture.load() != -1; }));
    EXPECT_EQ(g_depthAfterCapture, 1);
}

// --- Threads -------------------------------------------------------------------------------------

std::atomic<int> g_callbacks{0};
std::atomic<std::uintptr_t> g_callbackHandle{0};
std::atomic<std::uintptr_t> g_runningInside{0};
std::atomic<std::int32_t> g_userData{0};
std::atomic<bool> g_afterKill{false};

void CountKill(std::uintptr_t thread) {
    ++g_callbacks;
    g_callbackHandle = thread;
}

void ResetThreadNotes() {
    g_callbacks = 0;
    g_callbackHandle = 0;
    g_runningInside = 0;
    g_userData = 0;
    g_afterKill = false;
    g_go = false;
}

// Waits for the go (so that the test can set the kill callback first), then returns.
void NoteAndReturn(std::uintptr_t thread, std::int32_t userData) {
    while (!g_go) std::this_thread::sleep_for(1ms);
    g_runningInside = Cmd().GetRunningThread();
    g_userData = userData;
    (void)thread;
}

TEST_F(ProgramThreads, AThreadWhoseFunctionReturnsRunsItsKillCallbackOnceAndLeavesTheList) {
    ResetThreadNotes();
    EXPECT_EQ(Cmd().GetRunningThread(), 0u) << "the main thread has no thread handle";
    std::uintptr_t thread = Cmd().MakeThread(Fn(&NoteAndReturn), 1234);
    ASSERT_NE(thread, 0u);
    EXPECT_TRUE(host::IsLiveRecord(thread, host::HandleType::Thread));
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    EXPECT_EQ(Cmd().GetThreadKillCallback(thread), reinterpret_cast<std::uintptr_t>(&CountKill));
    g_go = true;
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_EQ(g_runningInside, thread);
    EXPECT_EQ(g_userData, 1234);
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_callbackHandle, thread);
    EXPECT_FALSE(host::IsLiveRecord(thread, host::HandleType::Thread));
}

void KillMyself(std::uintptr_t thread, std::int32_t) {
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    Cmd().KillThread(thread);
    g_afterKill = true;
}

TEST_F(ProgramThreads, KillingTheCallingThreadsOwnHandleEndsItAtOnceAfterItsCallback) {
    ResetThreadNotes();
    std::uintptr_t thread = Cmd().MakeThread(Fn(&KillMyself), 0);
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_callbackHandle, thread);
    EXPECT_FALSE(g_afterKill) << "the thread went on after killing itself";
}

// Loops through Pause until its kill is obeyed at a main-loop step on this thread.
void PauseForever(std::uintptr_t thread, std::int32_t) {
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    g_go = true;
    for (;;) Cmd().Pause(2);
}

TEST_F(ProgramThreads, AKillRequestIsObeyedAtTheThreadsNextMainLoopStep) {
    ResetThreadNotes();
    std::uintptr_t thread = Cmd().MakeThread(Fn(&PauseForever), 0);
    ASSERT_TRUE(WaitFor([] { return g_go.load(); }));
    Cmd().KillThread(thread);
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_EQ(g_callbackHandle, thread);
}

// End(1) on a program thread ends that thread and has the main thread end the program.
void EndFromThread(std::uintptr_t, std::int32_t) {
    Cmd().End(1);
    g_afterKill = true;
}

TEST_F(ProgramThreads, EndOnAProgramThreadEndsThatThreadAndAsksTheMainThreadToEnd) {
    ResetThreadNotes();
    host::Host().consoleClosed = false;
    Cmd().MakeThread(Fn(&EndFromThread), 0);
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_FALSE(g_afterKill);
    EXPECT_TRUE(host::Host().consoleClosed);
    host::Host().consoleClosed = false;
}

TEST_F(ProgramThreads, MakeThreadWithANullFunctionOrWhileShuttingDownGivesNoThread) {
    EXPECT_EQ(Cmd().MakeThread(nullptr, 0), 0u);
    host::StopProgramThreads();
    EXPECT_EQ(Cmd().MakeThread(Fn(&NoteAndReturn), 0), 0u);
}

// A subsystem's own thread (the physics thread): started without the thread-safe binding through
// the internal allowance, and unlisted right after it starts, so that it is nobody's program
// thread and ends without a kill callback.
std::atomic<bool> g_unlisted{false};
void UnlistThenReturn(std::uintptr_t thread, std::int32_t) {
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    host::UnlistThreadObject(Thread(thread));
    g_runningInside = Cmd().GetRunningThread();
    g_unlisted = true;
    while (!g_go) std::this_thread::sleep_for(1ms);
}

TEST_F(ProgramThreads, ASubsystemsOwnThreadIsAllowedInternallyAndIgnoredOnceUnlisted) {
    ResetThreadNotes();
    g_unlisted = false;
    g_runningInside = 1;
    host::SetThreadSafeBinding(false);
    host::SetInternalThreadAllowed(true);
    host::ThreadObject* thread = host::CreateProgramThread(&UnlistThenReturn, 0);
    host::SetInternalThreadAllowed(false);
    host::SetThreadSafeBinding(true);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitFor([] { return g_unlisted.load(); }));
    EXPECT_EQ(host::ListedThreadCount(), 0u);
    EXPECT_EQ(g_runningInside, 0u);
    g_go = true;
    const std::uintptr_t handle = thread->Handle();
    ASSERT_TRUE(WaitFor([handle] { return !host::IsLiveRecord(handle, host::HandleType::Thread); }));
    EXPECT_EQ(g_callbacks, 0);
}

// The kernel keeps one alternate signal stack per thread: each program thread needs its own, and
// two threads alive at once must not share one.
std::atomic<int> g_stacksNoted{0};
std::atomic<void*> g_alternateStacks[2];
void NoteAlternateStack(std::uintptr_t, std::int32_t which) {
    stack_t stack{};
    const bool enabled = ::sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) == 0;
    g_alternateStacks[which] = enabled ? stack.ss_sp : nullptr;
    ++g_stacksNoted;
    while (!g_go) std::this_thread::sleep_for(1ms);
}

TEST_F(ProgramThreads, EveryProgramThreadHasAnAlternateSignalStackOfItsOwn) {
    ResetThreadNotes();
    g_stacksNoted = 0;
    Cmd().MakeThread(Fn(&NoteAlternateStack), 0);
    Cmd().MakeThread(Fn(&NoteAlternateStack), 1);
    ASSERT_TRUE(WaitFor([] { return g_stacksNoted == 2; }));
    g_go = true;
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_NE(g_alternateStacks[0], nullptr);
    EXPECT_NE(g_alternateStacks[1], nullptr);
    EXPECT_NE(g_alternateStacks[0], g_alternateStacks[1]);
}

// The end of the program while one thread holds a program lock (and goes on calling commands),
// another waits for that lock, and a third waits for a lock that the main thread holds: every
// thread ends, the held locks are released on the way and every lock is destroyed.
std::atomic<std::uintptr_t> g_mainsLock{0};
std::atomic<int> g_holding{0};
void HoldAndPause(std::uintptr_t thread, std::int32_t) {
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    Cmd().CaptureLock(g_lock);
    ++g_holding;
    for (;;) Cmd().Pause(2);
}
void WaitForLockThenPause(std::uintptr_t thread, std::int32_t which) {
    Cmd().SetThreadKillCallback(thread, Callback(&CountKill));
    Cmd().CaptureLock(which ? g_mainsLock.load() : g_lock.load());
    for (;;) Cmd().Pause(2);
}

TEST_F(ProgramThreads, TheProgramEndsWhileThreadsHoldAndWaitForProgramLocks) {
    ResetThreadNotes();
    g_holding = 0;
    g_lock = Cmd().MakeLock();
    g_mainsLock = Cmd().MakeLock();
    Cmd().CaptureLock(g_mainsLock);
    Cmd().MakeThread(Fn(&HoldAndPause), 0);
    ASSERT_TRUE(WaitFor([] { return g_holding == 1; }));
    Cmd().MakeThread(Fn(&WaitForLockThenPause), 0);
    Cmd().MakeThread(Fn(&WaitForLockThenPause), 1);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1 && Lock(g_mainsLock)->waiters.load() == 1; }));

    host::EnterCommandLock();  // the end comes from inside a command
    host::StopProgramThreads();
    EXPECT_EQ(host::ListedThreadCount(), 0u);
    EXPECT_EQ(g_callbacks, 3);
    host::ReleaseThreadServices();
    EXPECT_FALSE(host::IsLiveRecord(g_lock, host::HandleType::ThreadLock));
    EXPECT_FALSE(host::IsLiveRecord(g_mainsLock, host::HandleType::ThreadLock));
}

TEST_F(ProgramThreads, TheShutdownOnAThreadWithoutAThreadObjectStillFreesEveryLock) {
    const std::uintptr_t lock = Cmd().MakeLock();
    host::StopProgramThreads();
    std::atomic<bool> done{false};
    std::thread ending([&done] {
        host::ReleaseThreadServices();
        done = true;
    });
    const bool ended = WaitFor([&done] { return done.load(); });
    if (ended) {
        ending.join();
    } else {
        ending.detach();
    }
    ASSERT_TRUE(ended) << "the shutdown never finished";
    EXPECT_FALSE(host::IsLiveRecord(lock, host::HandleType::ThreadLock));
}

// --- Fault reports -------------------------------------------------------------------------------

// What a fault report would say on the calling thread, composed as the fault handler composes it.
std::string ReportOnThisThread() {
    char text[128];
    host::ComposeFatalMessage(text, sizeof text);
    return text;
}

// The waiter's report, composed on the waiter's thread inside a signal handler, where the fault
// handler composes it.
char g_waiterReport[128];
std::atomic<bool> g_waiterReported{false};
std::atomic<pthread_t> g_waiterThread{};
void ComposeWaitersReport(int) {
    host::ComposeFatalMessage(g_waiterReport, sizeof g_waiterReport);
    g_waiterReported = true;
}
void CaptureAsWaiter(std::uintptr_t, std::int32_t) {
    g_waiterThread = ::pthread_self();
    Cmd().CaptureLock(g_lock);
    Cmd().ReleaseLock(g_lock);
    ++g_captured;
}

// A thread waiting inside CaptureLock holds no level of the command lock, so the main thread runs
// commands meanwhile. Each thread's report names the command of its own thread: the main thread,
// between commands, names none, and the waiter still names CaptureLock after the main thread ran
// a command of its own.
TEST_F(ProgramThreads, AFaultReportNamesTheCommandRunningOnItsOwnThread) {
    g_captured = 0;
    g_waiterReported = false;
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = &ComposeWaitersReport;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR2, &action, &previous), 0);

    g_lock = Cmd().MakeLock();
    Cmd().CaptureLock(g_lock);
    Cmd().MakeThread(Fn(&CaptureAsWaiter), 0);
    ASSERT_TRUE(WaitFor([] { return Lock(g_lock)->waiters.load() == 1; }));
    EXPECT_EQ(ReportOnThisThread(), "Memory Exception");
    EXPECT_EQ(Cmd().GetFreezeReliefTime(), 100);
    ASSERT_EQ(::pthread_kill(g_waiterThread.load(), SIGUSR2), 0);
    Cmd().ReleaseLock(g_lock);
    ASSERT_TRUE(WaitFor([] { return g_captured == 1 && g_waiterReported; }));
    EXPECT_STREQ(g_waiterReport, "Error: Internal engine failure in function CaptureLock");

    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    Cmd().KillLock(g_lock);
    ::sigaction(SIGUSR2, &previous, nullptr);
}

// --- Freeze relief -------------------------------------------------------------------------------

TEST_F(ProgramThreads, FreezeReliefStartsOneWatchdogAndStopsIt) {
    EXPECT_EQ(Cmd().GetFreezeRelief(), 0);
    EXPECT_EQ(Cmd().GetFreezeReliefTime(), 100);
    Cmd().SetFreezeReliefTime(-5);  // stored unchanged
    EXPECT_EQ(Cmd().GetFreezeReliefTime(), -5);
    Cmd().SetFreezeReliefTime(100);
    Cmd().SetFreezeRelief(1);
    Cmd().SetFreezeRelief(1);
    EXPECT_EQ(Cmd().GetFreezeRelief(), 1);
    EXPECT_EQ(host::ListedThreadCount(), 1u);
    Cmd().SetFreezeRelief(0);
    EXPECT_EQ(Cmd().GetFreezeRelief(), 0);
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
}

std::atomic<bool> g_stop{false};
std::atomic<long long> g_longestGapMs{0};
// Never yields: spins, noting the longest time between two of its rounds.
void Spin(std::uintptr_t, std::int32_t) {
    auto last = std::chrono::steady_clock::now();
    while (!g_stop) {
        auto now = std::chrono::steady_clock::now();
        long long gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (gap > g_longestGapMs) g_longestGapMs = gap;
        last = now;
    }
}
// Yields every few milliseconds through Pause.
void PauseUntilStopped(std::uintptr_t, std::int32_t) {
    while (!g_stop) Cmd().Pause(2);
}

TEST_F(ProgramThreads, TheWatchdogSuspendsAThreadThatNeverYieldsAndSparesOneThatDoes) {
    g_stop = false;
    g_longestGapMs = 0;
    Cmd().SetFreezeReliefTime(250);
    host::ThreadObject* spinner = Thread(Cmd().MakeThread(Fn(&Spin), 0));
    host::ThreadObject* yielder = Thread(Cmd().MakeThread(Fn(&PauseUntilStopped), 0));
    Cmd().SetFreezeRelief(1);

    // Watch both marks until the spinner has been suspended twice (with a fresh yield stamp from
    // its first resumption in between).
    int spinnerSuspensions = 0;
    bool spinnerMarked = false;
    bool yielderMarked = false;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (spinnerSuspensions < 2 && std::chrono::steady_clock::now() < until) {
        const bool marked = spinner->suspended.load();
        if (marked && !spinnerMarked) ++spinnerSuspensions;
        spinnerMarked = marked;
        yielderMarked = yielderMarked || yielder->suspended.load();
        std::this_thread::sleep_for(1ms);
    }
    Cmd().SetFreezeRelief(0);
    g_stop = true;
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
    EXPECT_EQ(spinnerSuspensions, 2);
    EXPECT_GE(g_longestGapMs, 45) << "the spinner never stood still for a suspension";
    EXPECT_FALSE(yielderMarked) << "a thread that yields was suspended";
}

// The engine clock on the test clock for one test, and back on the real clock afterwards.
struct TestClock {
    TestClock() {
        platform::clock::UseTestClock(0);
        InitTimers();
    }
    ~TestClock() {
        platform::clock::UseRealClock();
        InitTimers();
    }
};

TEST_F(ProgramThreads, TheWatchdogKeepsSuspendingAcrossTheEngineClocksWrap) {
    TestClock clock;
    g_stop = false;
    platform::clock::AdvanceTestClock(0xFFFFFFFFu - 19);  // GetMillisecs() is 2^32 - 20 now
    Cmd().SetFreezeReliefTime(100);
    host::ThreadObject* spinner = Thread(Cmd().MakeThread(Fn(&Spin), 0));
    Cmd().SetFreezeRelief(1);  // every yield stamp is 2^32 - 20

    bool marked = false;
    for (int i = 0; i < 200 && !marked; ++i, std::this_thread::sleep_for(1ms)) marked = spinner->suspended.load();
    EXPECT_FALSE(marked) << "suspended although the engine clock has not moved";

    platform::clock::AdvanceTestClock(120);  // 100 ms past the wrap, 120 ms after the stamps
    EXPECT_TRUE(WaitFor([spinner] { return spinner->suspended.load(); }));
    Cmd().SetFreezeRelief(0);
    g_stop = true;
    ASSERT_TRUE(WaitFor([] { return host::ListedThreadCount() == 0; }));
}

}  // namespace
}  // namespace orv
