#pragma once
// The active window, the keyboard focus and enabled windows. There is one active window and one
// focus window for the whole process (not one per thread as on Windows), and the foreground window
// is the active window, since the process is the only program on its screen. Only top-level windows
// are active; the focus window is the active window or one of its descendants, or none.
//
// Activating window B while A is active sends, in order:
//   to B, when it is not the top of its band: WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED (raised);
//   to A: WM_NCACTIVATE(FALSE), WM_ACTIVATE(WA_INACTIVE, lParam B);
//   to B: WM_NCACTIVATE(TRUE), WM_ACTIVATE(WA_ACTIVE, lParam A), with HIWORD(wParam) nonzero when B
//   is minimised; DefWindowProc's WM_ACTIVATE gives B the focus when B is not minimised, sending
//   WM_KILLFOCUS (wParam B) to the old focus window and WM_SETFOCUS (wParam the old one) to B.
// When B's handling leaves the focus outside B, the focus is dropped (WM_KILLFOCUS, wParam null).
//
// ShowWindow activates a top-level window with the activating commands (SW_SHOW, SW_SHOWNORMAL,
// SW_RESTORE, SW_SHOWDEFAULT, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED), after the messages of the
// showing itself. Hiding (SW_HIDE), minimising with SW_MINIMIZE or destroying the active window
// activates another: its owner when that is visible and enabled, else the first visible, enabled
// top-level window in Z order, else none. Hiding or destroying a window that holds the focus gives
// the focus to its parent (child windows) or drops it. SetWindowPos does not activate.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Activates the window's top-level window (null deactivates). Returns the previously active
// window, or null (ERROR_INVALID_WINDOW_HANDLE for a window that does not exist).
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();

// As SetActiveWindow; true when the window is the foreground window afterwards.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Gives the window the keyboard focus (null takes it away), activating its top-level window first
// when that is not active. WM_KILLFOCUS (wParam the new focus) goes to the old focus window, then
// WM_SETFOCUS (wParam the old focus) to the new one; nothing is sent when the focus stays. A
// disabled window, or one with a disabled ancestor, does not take the focus (null, nothing
// changes). Returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Enables or disables the window. Disabling sends WM_CANCELMODE, sets WS_DISABLED, drops the focus
// when it is in the window or one of its descendants, and sends WM_ENABLE(FALSE); enabling clears
// WS_DISABLED and sends WM_ENABLE(TRUE). Nothing is sent when the state does not change. Returns
// nonzero when the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);

// Whether the window itself is enabled (its ancestors are not looked at).
BOOL IsWindowEnabled(HWND hwnd);

// Raises the window to the top of its siblings (of its band, for top-level windows) and activates
// it when it is a top-level window.
BOOL BringWindowToTop(HWND hwnd);

}  // namespace orv::platform::win
