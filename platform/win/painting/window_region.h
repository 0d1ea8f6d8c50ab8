#pragma once
// A window's shape: the region of its window rectangle that belongs to it (frameless and rounded
// windows). The region is in window coordinates (the window's top-left corner is 0, 0). It is
// kept and answered; hit testing and drawing do not exist yet to be clipped by it.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Gives the window the region (null: the whole window rectangle again). The window owns the region
// from then on: the program's handle stops working (ERROR_INVALID_HANDLE) and the window deletes
// it when it gets another region or is destroyed. Sends WM_WINDOWPOSCHANGING and
// WM_WINDOWPOSCHANGED with SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
// SWP_FRAMECHANGED (and SWP_NOREDRAW when not `redraw`), as Windows does; nothing is activated.
// Returns nonzero; 0 with ERROR_INVALID_WINDOW_HANDLE or ERROR_INVALID_HANDLE (the region).
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);

// Copies the window's region into `dest` and returns its kind; ERROR (0) when the window has no
// region, or for a bad window or region handle.
int GetWindowRgn(HWND hwnd, HRGN dest);

}  // namespace orv::platform::win
