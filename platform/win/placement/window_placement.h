#pragma once
// Showing, placing and stacking windows. Called for a window of another thread, the operation runs
// on the owning thread (in its next message retrieval) while the caller waits.
#include "platform/win/placement/window_show_state.h"  // minimised and maximised windows, WINDOWPLACEMENT
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Shows, hides, minimises, maximises or restores the window (see window_show_state.h):
//   SW_HIDE hides; SW_SHOW and SW_SHOWNA show in the current state;
//   SW_SHOWNORMAL, SW_RESTORE, SW_SHOWDEFAULT and SW_SHOWNOACTIVATE show in the normal state (a
//   window minimised from maximised restores to maximised); SW_SHOWMINIMIZED, SW_MINIMIZE and
//   SW_SHOWMINNOACTIVE minimise; SW_SHOWMAXIMIZED maximises.
// Sends WM_SHOWWINDOW when the visibility changes, then WM_WINDOWPOSCHANGING and
// WM_WINDOWPOSCHANGED (SWP_SHOWWINDOW or SWP_HIDEWINDOW, and SWP_FRAMECHANGED with the new
// rectangle when the state changes; the style bits are already set then), whose default handling
// sends WM_SIZE with SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED. Nothing is sent when neither
// visibility nor state changes. Returns whether the window was visible before; false with
// ERROR_INVALID_PARAMETER for an unknown command.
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
// SWP_FRAMECHANGED recalculates the client area from the current styles (WM_SIZE and WM_MOVE follow
// when it changed). SetWindowPos never activates a window here, with or without SWP_NOACTIVATE.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

// The window related to `hwnd` (GW_* relation): siblings in Z order (first = top), the first child,
// the owner. Null when there is none.
HWND GetWindow(HWND hwnd, UINT relation);

}  // namespace orv::platform::win
