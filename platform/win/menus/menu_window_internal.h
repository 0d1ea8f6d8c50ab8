#pragma once
// The popup windows of the menu class ("#32768") in which menus are shown while a person follows
// them: one per open menu, above every other window, never activated. Each entry is laid out in a
// line of its own; plain entries are drawn by the window (check mark or the entry's bitmap at the
// left, the label with its mnemonic underlined, the shortcut at the right, an arrow for a submenu,
// the selected entry highlighted), owner-drawn ones are measured (WM_MEASUREITEM) and drawn
// (WM_DRAWITEM, wParam 0, the menu handle as the item's window) by the owner. Internal to
// platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Opens the window showing the menu for the owner, its top-left corner at `at`, moved to stay on
// the screen; with `beside` (a submenu: its entry's screen rectangle, as wide as the window it is
// in), it opens at that rectangle's right, or at its left when the screen has no room at the right.
// Shown at once and painted. Null for a menu without entries or when no window can be made.
HWND CreateMenuWindow(HMENU menu, HWND owner, int level, POINT at, const RECT* beside);
void DestroyMenuWindow(HWND window);

// The entry under the screen point, -1 for none (outside the window or on its edge).
int MenuWindowEntryAt(HWND window, POINT screen);
// The entry's screen rectangle; empty for none.
RECT MenuWindowEntryRect(HWND window, int position);
// The highlighted entry (-1 for none), and a new one, drawn at once.
int MenuWindowSelection(HWND window);
void SelectInMenuWindow(HWND window, int position);

// The menu class's window procedure.
LRESULT MenuWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
