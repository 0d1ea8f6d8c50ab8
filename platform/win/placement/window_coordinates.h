#pragma once
// A window's client area and the conversion of points between a window's client coordinates and
// the screen. The client area is the window less its frame, caption, menu bar and scroll bars as
// fixed at creation and at each SetWindowPos with SWP_FRAMECHANGED: a style changed through
// SetWindowLongPtr moves the client area only then, as on Windows.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::platform::win {

// The client rectangle in client coordinates: (0, 0, width, height). False with
// ERROR_INVALID_WINDOW_HANDLE, or ERROR_INVALID_PARAMETER for a null rect.
BOOL GetClientRect(HWND hwnd, RECT* rect);

// A coordinate moved by an offset, held at the ends of the coordinate range: a program's point may
// be anything, and one moved past the range's end stays at that edge rather than wrapping round to
// the other. Every conversion below moves points this way.
LONG MovedCoordinate(LONG coordinate, std::int64_t offset);

// Converts *point from the window's client coordinates to the screen's, or back.
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);

// Converts `count` points from `from`'s client coordinates to `to`'s (a null window is the
// screen). Returns the horizontal offset added in its low 16 bits and the vertical one in its high
// 16 bits; 0 with ERROR_INVALID_WINDOW_HANDLE for a window that does not exist (0 is also the
// answer for a zero offset: clear the last error first to tell them apart).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

}  // namespace orv::platform::win
