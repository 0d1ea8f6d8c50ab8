#pragma once
// Work handed to the thread that owns a window without waiting for it: how input from outside the
// program reaches a window of another thread, whose thread may be busy or blocked.
#include <functional>

#include "platform/win/win_types.h"

namespace orv::platform::win {

// Runs `work` on the thread that owns the window: at once when that is the calling thread (or for
// the desktop); else at that thread's next message retrieval, where calls sent to it run, while the
// calling thread goes on. False with ERROR_INVALID_WINDOW_HANDLE when there is no such window.
BOOL HandToWindowThread(HWND hwnd, std::function<void()> work);

}  // namespace orv::platform::win
