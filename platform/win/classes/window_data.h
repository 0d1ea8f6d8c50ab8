#pragma once
// Reading and changing a window's data: style, extended style, user data, window procedure, a
// child's control ID and the class's extra window bytes (index 0 and up, pointer-sized).
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Returns the value, or 0 with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_INDEX.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);

// Stores the value and returns the previous one (0 with an error as above). GWL_STYLE and
// GWL_EXSTYLE send WM_STYLECHANGING (whose styleNew the window procedure may change) and
// WM_STYLECHANGED; the visibility changes only through SetWindowPos or ShowWindow, and the client
// area follows a new frame style only at the next SetWindowPos with SWP_FRAMECHANGED, as on Windows.
// GWLP_WNDPROC refuses null (ERROR_INVALID_PARAMETER).
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

// Calls a window procedure, such as the one a subclassing procedure replaced; 0 for null.
LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win
