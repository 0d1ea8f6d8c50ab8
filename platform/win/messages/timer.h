#pragma once
// Timers on the engine clock (platform/clock/engine_clock.h). A timer posts nothing: message
// retrieval makes one WM_TIMER (wParam = id, lParam = timer procedure) when the queue holds no
// posted message and the timer is due; removing that message restarts the period from then, so
// periods missed while nobody retrieved messages are not made up.
#include "platform/win/messages/window_messages.h"  // WM_TIMER
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// With a window (of the calling thread, else ERROR_ACCESS_DENIED): sets or replaces that window's
// timer `id` and returns `id` (1 for id 0, so that success is never 0). Without a window: a thread
// timer; `id` replaces an existing thread timer of the calling thread with that id, else a new id is
// made and returned. The period is clamped to USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM ms; the first
// tick is due one period from now. 0 with ERROR_INVALID_WINDOW_HANDLE for an unknown window.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT periodMs, TIMERPROC procedure);

// Removes the timer; no WM_TIMER comes from it afterwards. False with ERROR_INVALID_PARAMETER when
// the calling thread has no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // namespace orv::platform::win
