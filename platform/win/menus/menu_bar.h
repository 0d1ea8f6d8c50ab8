#pragma once
// A top-level window's menu bar: one line between the caption and the client area, drawn with the
// frame. Entries are laid out from the left; an owner-drawn entry is measured (WM_MEASUREITEM) and
// drawn (WM_DRAWITEM, wParam 0) by the window itself.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Gives the window the menu as its bar (null: no bar) and recalculates its frame (the client area
// shrinks or grows by the bar's height). 0 for a child window (ERROR_CHILD_WINDOW_MENU), a bad
// window (ERROR_INVALID_WINDOW_HANDLE) or menu; the previous bar is not destroyed.
BOOL SetMenu(HWND hwnd, HMENU menu);
// The window's menu bar; null for none or a child window.
HMENU GetMenu(HWND hwnd);
// Draws the window's frame, and with it the bar, again.
BOOL DrawMenuBar(HWND hwnd);

// A user's pick of a command entry of the window's menu bar or of its submenus (tests, later the
// presenter): an enabled command entry posts WM_COMMAND with its ID to the window; false when the
// bar has no such enabled command entry.
BOOL InjectMenuBarChoice(HWND hwnd, UINT id);

// The screen rectangle that the bar's entry at the position takes as last drawn (tests); empty when
// not drawn.
RECT MenuBarItemRect(HWND hwnd, int position);

}  // namespace orv::platform::win
