#pragma once
#include "platform/win/win_types.h"

// Showing, placing and stacking windows. Called for a window of another thread, the operation runs
// on the owning thread (in its next message retrieval) while the caller waits.
namespace orv::platform::win {

// Shows or hides the window: WM_SHOWWINDOW, then WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED with
// SWP_SHOWWINDOW or SWP_HIDEWINDOW. Nothing is sent when the visibility does not change. Returns
// whether the window was visible before. Minimising and maximising are not part of the window model
// yet: those commands end the process with a message naming them.
BOOL ShowWindow(HWND hwnd, int command);

// Whether the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);

// The window rectangle in screen coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);

// Moves, sizes, stacks, shows or hides the window. Sends WM_WINDOWPOSCHANGING (unless
// SWP_NOSENDCHANGING; the window procedure may change the placement there), applies the placement
// and sends WM_WINDOWPOSCHANGED, whose flags also carry SWP_NOMOVE or SWP_NOSIZE when position or
// size did not change. Nothing is sent when nothing would change. (x, y) is in the parent's client
// coordinates. `insertAfter` is a sibling or HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST;
// a top-level window placed at the bottom or below a window that is not topmost stops being topmost.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The window related to `hwnd` (GW_* relation): siblings in Z order (first = top), the first child,
// the owner. Null when there is none.
HWND GetWindow(HWND hwnd, UINT relation);

}  // namespace orv::platform::win
