#pragma once
// Regions: sets of points made of rectangles, for window shapes (SetWindowRgn) and update regions.
// A region handle is a number looked up in the window system's table and never reused; a deleted,
// made-up or window-owned region handle fails with ERROR_INVALID_HANDLE (once SetWindowRgn has given
// a region to a window, the window owns it and the program may not use that handle any more).
// Coordinates are those the caller chooses; rectangles hold left <= x < right, top <= y < bottom.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Region kinds (the results of CombineRgn, GetRgnBox, OffsetRgn, GetWindowRgn).
inline constexpr int ERROR = 0;  // the call failed
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// CombineRgn modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// A rectangular region (corners given in either order; an empty rectangle gives an empty region).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);  // null: null with ERROR_INVALID_PARAMETER

// dest = a op b (RGN_COPY: dest = a, b unused); dest may be a or b. Returns the kind of dest, or
// ERROR (ERROR_INVALID_HANDLE, or ERROR_INVALID_PARAMETER for an unknown mode).
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);

// The smallest rectangle holding the region (all zero when empty); returns its kind or ERROR.
int GetRgnBox(HRGN region, RECT* box);

BOOL PtInRegion(HRGN region, int x, int y);

// Moves the region; returns its kind or ERROR.
int OffsetRgn(HRGN region, int dx, int dy);

// Whether the two regions hold the same points.
BOOL EqualRgn(HRGN a, HRGN b);

}  // namespace orv::platform::win
