#pragma once
// DefWindowProc's keeping of window icons (window_icons.h). Internal to platform/win; call without
// the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// The default answer to WM_SETICON and WM_GETICON; 0 for another kind of icon.
LRESULT DefaultIconMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The icon the classic caption shows: the small icon, else the big one, else the class's icon,
// else the application icon.
HICON CaptionIconOf(HWND hwnd);

}  // namespace orv::platform::win::internal
