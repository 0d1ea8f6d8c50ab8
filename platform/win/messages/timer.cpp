/*
 * Keeps each thread's timers in its queue and turns them into WM_TIMER only when a retrieval asks,
 * so no timer message is ever stored. SetTimer records when a timer falls due, TakeDueTimer picks
 * one that is due and starts its next period, and TimeToNextTimer tells a waiting GetMessage how
 * long it may sleep. The lists are guarded by the state's mutex: SetTimer and KillTimer lock it
 * themselves, while the two internal functions expect the caller to hold it.
 */
#include "platform/win/messages/timer.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "platform/clock/engine_clock.h"
#include "platform/win/messages/timer_internal.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::ThreadQueue;
using internal::Timer;

namespace {

// How long the timer has been due (negative: not yet), by the wrapping difference of the clock.
std::int32_t Overdue(const Timer& timer, DWORD now) { return static_cast<std::int32_t>(now - timer.due); }

// The pointer leads into the queue's own list, so use it only under the mutex and before timers
// are added or removed.
Timer* FindTimer(ThreadQueue& queue, HWND hwnd, UINT_PTR id) {
    auto found = std::find_if(queue.timers.begin(), queue.timers.end(),
                              [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    return found == queue.timers.end() ? nullptr : &*found;
}

bool ThreadTimerIdInUse(State& state, UINT_PTR id) {
    return std::any_of(state.queues.begin(), state.queues.end(), [&](const ThreadQueue* queue) {
        return std::any_of(queue->timers.begin(), queue->timers.end(),
                           [&](const Timer& timer) { return timer.hwnd == nullptr && timer.id == id; });
    });
}

}  // namespace

namespace internal {

// The longest overdue timer wins, and the lower order number breaks a tie, so a timer with a short
// period cannot starve the others.
bool TakeDueTimer(ThreadQueue& queue, const MessageFilter& filter, bool remove, DWORD now, MSG* msg) {
    Timer* chosen = nullptr;
    for (Timer& timer : queue.timers) {
        if (Overdue(timer, now) < 0 || !filter.Takes(timer.hwnd, WM_TIMER)) continue;
        if (chosen == nullptr || Overdue(timer, now) > Overdue(*chosen, now) ||
            (Overdue(timer, now) == Overdue(*chosen, now) && timer.order < chosen->order))
            chosen = &timer;
    }
    if (chosen == nullptr) return false;
    *msg = MSG{chosen->hwnd, WM_TIMER, chosen->id, reinterpret_cast<LPARAM>(chosen->procedure), now, POINT{0, 0}};
    // The next period counts from now, not from the missed time: a 100 ms timer due at 1000 but
    // taken at 1350 is next due at 1450 and gives one message, not four. Without `remove` it stays
    // due and is found again.
    if (remove) chosen->due = now + chosen->period;
    return true;
}

// Empty when no timer passes the filter, which differs from 0, a timer that is due already.
std::optional<DWORD> TimeToNextTimer(const ThreadQueue& queue, const MessageFilter& filter, DWORD now) {
    std::optional<DWORD> soonest;
    for (const Timer& timer : queue.timers) {
        if (!filter.Takes(timer.hwnd, WM_TIMER)) continue;
        DWORD wait = Overdue(timer, now) >= 0 ? 0 : timer.due - now;
        if (!soonest || wait < *soonest) soonest = wait;
    }
    return soonest;
}

}  // namespace internal

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs, TIMERPROC procedure) {
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    const UINT period = std::clamp(periodMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (hwnd != nullptr) {
        internal::Window* window = internal::FindWindowRecord(state, hwnd);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (window->queue != me) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    } else if (id == 0 || FindTimer(*me, nullptr, id) == nullptr) {
        // A null window keeps the caller's id only when this thread already has a thread timer
        // with it; otherwise a new id is drawn, skipping 0 and ids that thread timers of any queue
        // hold.
        do id = state.nextThreadTimerId++;
        while (id == 0 || ThreadTimerIdInUse(state, id));
    }
    // The sum may wrap: at 0xFFFFFFF8 a period of 16 gives due 8, and Overdue still reads that as
    // -16, not yet due.
    const DWORD due = platform::clock::GetTickMs() + period;
    if (Timer* existing = FindTimer(*me, hwnd, id)) {
        // Setting an existing timer again restarts its period but keeps its order number, and so
        // its place in ties.
        existing->period = period;
        existing->procedure = procedure;
        existing->due = due;
    } else {
        me->timers.push_back(Timer{hwnd, id, period, procedure, due, state.nextTimerOrder++});
    }
    me->wake.notify_all();
    // A window's timer may have id 0, but 0 means failure here, so 1 is returned; KillTimer still
    // needs the 0.
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (hwnd != nullptr && internal::FindWindowRecord(state, hwnd) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Only the calling thread's list is searched, so a timer of another thread's window ends in
    // ERROR_INVALID_PARAMETER.
    auto found = std::find_if(me->timers.begin(), me->timers.end(),
                              [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (found == me->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    me->timers.erase(found);
    return 1;
}

}  // namespace orv::platform::win
