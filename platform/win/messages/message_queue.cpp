#include "platform/win/messages/message_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "platform/clock/engine_clock.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/key_codes_internal.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue_internal.h"
#include "platform/win/messages/timer_internal.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/painting_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::MessageFilter;
using internal::State;
using internal::TheState;
using internal::ThreadQueue;
using internal::Window;

namespace {

// The longest wait of GetMessage between two looks at the display's input.
constexpr DWORD kDisplaySliceMs = 10;

// A window filter must name a window of the calling thread.
bool IsValidFilter(State& state, const ThreadQueue& me, HWND hwnd) {
    if (hwnd == nullptr || hwnd == kThreadMessagesOnly) return true;
    Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && window->queue.get() == &me;
}

// Takes the oldest posted message that the filter lets through.
bool TakePosted(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* msg) {
    auto posted = std::find_if(queue.posted.begin(), queue.posted.end(),
                               [&](const MSG& m) { return filter.Takes(m.hwnd, m.message); });
    if (posted == queue.posted.end()) return false;
    *msg = *posted;
    if (remove) queue.posted.erase(posted);
    return true;
}

// Takes what comes after the posted messages and the display's input: WM_QUIT, then WM_PAINT,
// then a due WM_TIMER (see message_queue.h for the order).
bool TakeSynthesised(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* msg) {
    const DWORD now = platform::clock::GetTickMs();
    if (queue.quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<LONG_PTR>(queue.quitCode)), 0, now, POINT{0, 0}};
        if (remove) queue.quitPosted = false;
        return true;
    }
    if (Window* window = internal::NextWindowToPaint(internal::TheState(), queue, filter)) {
        // Stays until the window is validated (BeginPaint), so `remove` changes nothing.
        *msg = MSG{window->handle, WM_PAINT, 0, 0, now, POINT{0, 0}};
        return true;
    }
    return internal::TakeDueTimer(queue, filter, remove, now, msg);
}

// No posted message waits: the display's next input event, when there is a display, is fed in
// (without the lock, since feeding it sends messages). True when one was: what it posted is then
// to be looked at.
bool TakeDisplayInput(std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const bool took = GetDisplayPorts().input();
    lock.lock();
    return took;
}

// The queue has nothing to take: the presenter, when there is one, shows what changed. A window
// procedure that the presenter's work reaches may retrieve messages itself; that retrieval does not
// present again.
void ShowIdleDisplay() {
    thread_local bool showing = false;
    if (showing) return;
    showing = true;
    GetDisplayPorts().idle();
    showing = false;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> target = hwnd == nullptr ? internal::CurrentThreadQueue() : nullptr;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (hwnd != nullptr) {
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        if (!window->queue) {  // the desktop takes no posted messages
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        target = window->queue;
    }
    if (!target->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (target->posted.size() >= internal::kPostedMessageLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    target->posted.push_back(MSG{hwnd, message, wParam, lParam, platform::clock::GetTickMs(), POINT{0, 0}});
    target->wake.notify_all();
    return 1;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return internal::RunOnOwnerThread(hwnd,
                                      [=] { return internal::CallWindowProcedure(hwnd, message, wParam, lParam); });
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    const MessageFilter filter{hwnd, first, last};
    const bool remove = (flags & PM_REMOVE) != 0;
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        internal::RunSentItems(lock, *me);
        if (!IsValidFilter(state, *me, hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (TakePosted(*me, filter, remove, msg)) return 1;
        if (TakeDisplayInput(lock)) continue;
        if (TakeSynthesised(*me, filter, remove, msg)) return 1;
        break;
    }
    lock.unlock();
    ShowIdleDisplay();
    return 0;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    const MessageFilter filter{hwnd, first, last};
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    bool shown = false;  // the display was shown since the queue was last found empty
    for (;;) {
        internal::RunSentItems(lock, *me);
        if (!IsValidFilter(state, *me, hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        if (TakePosted(*me, filter, true, msg)) return 1;
        if (TakeDisplayInput(lock)) continue;
        if (TakeSynthesised(*me, filter, true, msg)) return msg->message == WM_QUIT ? 0 : 1;
        if (!shown) {
            // Shown without the lock, then the queue is looked at again: a message posted meanwhile
            // woke no one.
            shown = true;
            lock.unlock();
            ShowIdleDisplay();
            lock.lock();
            continue;
        }
        shown = false;
        // Wait for a post, a sent call or a clock change; on the real clock also for the next timer.
        // With a person at the display, at most a short slice: the display's input is looked at
        // between the slices.
        std::int64_t waitMs = -1;  // until woken
        const std::optional<DWORD> untilTimer = internal::TimeToNextTimer(*me, filter, platform::clock::GetTickMs());
        if (untilTimer && !platform::clock::IsTestClockInUse()) waitMs = *untilTimer;
        if (GetDisplayPorts().interactive())
            waitMs = waitMs < 0 ? kDisplaySliceMs : std::min<std::int64_t>(waitMs, kDisplaySliceMs);
        if (waitMs >= 0)
            me->wake.wait_for(lock, std::chrono::milliseconds(waitMs));
        else
            me->wake.wait(lock);
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return 0;
    const unsigned character = internal::CharacterOf(msg->wParam, internal::ShiftHeld());
    if (character == 0 || (character >= 0x20 && !internal::KeysTypePrintable())) return 0;
    const UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    PostMessage(msg->hwnd, message, character, msg->lParam);
    return 1;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (msg == nullptr) return 0;
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    State& state = TheState();
    std::unique_lock<std::mutex> lock(state.mutex);
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool live = std::any_of(me->timers.begin(), me->timers.end(), [&](const internal::Timer& timer) {
            return timer.hwnd == msg->hwnd && timer.id == msg->wParam && timer.procedure == procedure;
        });
        lock.unlock();
        if (live) procedure(msg->hwnd, WM_TIMER, msg->wParam, platform::clock::GetTickMs());
        return 0;
    }
    if (msg->hwnd == nullptr) return 0;
    Window* window = internal::FindWindowRecord(state, msg->hwnd);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (window->queue != me) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    lock.unlock();
    return internal::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> me = internal::CurrentThreadQueue();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    me->quitPosted = true;
    me->quitCode = exitCode;
}

}  // namespace orv::platform::win
