#include "host/threads/freeze_relief.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "base/millisecs.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_locks.h"
#include "host/threads/program_threads.h"
#include "platform/mfc/win_thread.h"
#include "platform/system/priority.h"
#include "platform/threads/thread_suspension.h"

namespace orv::host {
namespace {

// The running watchdog. It is set and cleared only under the thread list lock, by
// SetFreezeReliefOn and by the watchdog itself when it obeys its kill; a watchdog ends (and its
// object goes) only after that. So whoever holds the lock and finds a watchdog here finds a live
// one.
std::atomic<ThreadObject*> g_watchdog{nullptr};
std::atomic<std::uint32_t> g_reliefTime{100};

// Holds the thread list lock for a scope; nothing before the threads' start-up and after their
// shutdown, when there is no lock and no thread to guard against.
class ThreadListHold {
 public:
    ThreadListHold() : lock_(ThreadListLock()) {
        if (lock_) CaptureLockObject(lock_);
    }
    ~ThreadListHold() {
        if (lock_) ReleaseLockObject(lock_);
    }
    ThreadListHold(const ThreadListHold&) = delete;
    ThreadListHold& operator=(const ThreadListHold&) = delete;
    bool held() const { return lock_ != nullptr; }

 private:
    LockObject* lock_;
};

// Whether `stamp` lies the relief time or more before `now`. The difference is taken on the
// engine clock's wrapping count, so that it stays right when the clock wraps, and read as signed,
// so that a stamp a thread wrote just after `now` was read counts as no time at all.
bool Overdue(std::uint32_t now, double stamp) {
    const auto elapsed = static_cast<std::int32_t>(now - static_cast<std::uint32_t>(stamp));
    return static_cast<std::int64_t>(elapsed) >= static_cast<std::int64_t>(g_reliefTime.load());
}

void SuspendOverdueThreads(ThreadObject* self) {
    LockObject* listLock = ThreadListLock();
    if (!listLock) return;
    CaptureLockObject(listLock);
    const std::uint32_t now = GetMillisecs();
    const platform::mfc::ThreadHandle main = GetMainThreadHandle();
    if (main.IsValid() && !MainThreadSuspended().load() && Overdue(now, MainThreadLastYield().load())) {
        if (platform::threads::SuspendThreadFor(main.Native(), kFreezeReliefCycleMs)) MainThreadSuspended().store(true);
    }
    for (auto* node = ThreadList().first; node; node = node->next) {
        auto* thread = node->owner;
        platform::mfc::CWinThread* worker = thread->thread.load();
        if (thread == self || !worker || thread->suspended.load() || !Overdue(now, thread->lastYield.load())) continue;
        if (platform::threads::SuspendThreadFor(worker->m_hThread.Native(), kFreezeReliefCycleMs))
            thread->suspended.store(true);
    }
    ReleaseLockObject(listLock);
}

// The suspended threads wake by themselves after the cycle's sleep; here their marks are cleared
// and their yield stamps start afresh.
void ClearSuspensions(ThreadObject* self) {
    LockObject* listLock = ThreadListLock();
    if (!listLock) return;
    CaptureLockObject(listLock);
    const std::uint32_t now = GetMillisecs();
    if (MainThreadSuspended().exchange(false)) MainThreadLastYield().store(now);
    for (auto* node = ThreadList().first; node; node = node->next) {
        auto* thread = node->owner;
        if (thread != self && thread->suspended.exchange(false)) thread->lastYield.store(now);
    }
    ReleaseLockObject(listLock);
}

void FreezeReliefWatchdog(std::uintptr_t selfHandle, std::int32_t) {
    auto* self = reinterpret_cast<ThreadObject*>(selfHandle);
    platform::system::RequestTimeCriticalPriority();
    for (;;) {
        SuspendOverdueThreads(self);
        std::this_thread::sleep_for(std::chrono::milliseconds(kFreezeReliefCycleMs));
        ClearSuspensions(self);
        if (self->killFlags.load() & kThreadKillRequested) {
            ThreadListHold hold;
            ThreadObject* expected = self;
            g_watchdog.compare_exchange_strong(expected, nullptr);
        }
        EndThreadIfKillRequested(self);
    }
}

}  // namespace

void SetFreezeReliefOn(bool on) {
    // Under the lock the watchdog read here cannot clear itself and end before it is told to stop,
    // and a new one cannot end before it is stored.
    ThreadListHold hold;
    ThreadObject* const watchdog = g_watchdog.load();
    if (on == (watchdog != nullptr)) return;
    if (on) {
        g_watchdog.store(CreateProgramThread(&FreezeReliefWatchdog, 0));
    } else {
        g_watchdog.store(nullptr);
        RequestThreadKill(watchdog);
    }
    const std::uint32_t now = GetMillisecs();
    MainThreadLastYield().store(now);
    if (hold.held()) {
        for (auto* node = ThreadList().first; node; node = node->next) node->owner->lastYield.store(now);
    }
}

bool IsFreezeReliefOn() { return g_watchdog.load() != nullptr; }

void SetFreezeReliefTime(std::uint32_t milliseconds) { g_reliefTime.store(milliseconds); }
std::uint32_t FreezeReliefTime() { return g_reliefTime.load(); }

}  // namespace orv::host
