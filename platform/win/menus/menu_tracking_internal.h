#pragma once
// Menus that a person follows with the real mouse and keyboard (while the display port says a
// person drives the windows): the modal loop that shows the open menus in menu windows
// (menu_window_internal.h) and runs the thread's other messages meanwhile.
//
// The mouse: moving over an entry highlights it and opens its submenu (closing the deeper ones);
// releasing the left button over a command entry chooses it once the mouse has been over an entry
// or pressed in a menu (so the release of the press that opened the menu chooses nothing); a press
// outside every menu closes them all and goes nowhere else. The keys: up and down move the
// highlight (past separators, round the ends); right opens the highlighted submenu, left and
// Escape close the deepest submenu (Escape in the first menu closes the menus); Alt and F10 close
// them all; Return chooses
// the highlighted command entry or opens its submenu; a typed character chooses the entry whose
// mnemonic it is (several: highlights the next of them). Grayed entries are highlighted but never
// chosen. On a menu bar, moving over another bar entry, or left and right in the first menu, opens
// that entry's menu instead; a press on the open entry closes the menu.
//
// The loop also ends when the owner is destroyed, another window takes the mouse capture or
// another window than a menu becomes the active one (a person went elsewhere), and on WM_QUIT,
// which it puts back. Internal to platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Shows the menu with its top-left corner at the screen point for the owner and follows it until
// it closes: the command ID chosen, 0 for none. WM_INITMENUPOPUP goes to the owner for each
// submenu that opens.
UINT FollowPopupMenu(HMENU menu, POINT at, HWND owner);

// WM_NCLBUTTONDOWN on the window's menu bar (HTMENU) at the screen point: the entry's menu opens
// below it (WM_INITMENU, then WM_INITMENUPOPUP for each menu that opens) and is followed until it
// closes; the command chosen is posted to the window as WM_COMMAND. A command entry of the bar is
// chosen when the button is released over it.
void PressMenuBar(HWND hwnd, POINT point);

// WM_SYSCOMMAND's SC_KEYMENU: the window's menu bar followed from the keyboard (WM_INITMENU first;
// the command chosen posted as WM_COMMAND). With character 0 (Alt or F10 alone) the bar's first
// entry is highlighted and no menu is open: left and right move along the bar, down, up and Return
// open the entry's menu with its first entry highlighted (Return chooses a command of the bar), a
// character opens the entry whose mnemonic it is, Escape leaves. With a character (Alt and a
// mnemonic) the entry of that mnemonic opens at once, or is chosen when it is a command of the bar;
// nothing happens when no entry has it. Escape in a menu opened so goes back to the bar, with its
// entry highlighted; Alt or F10 pressed leaves the menus wherever they are. The mouse works as in a
// menu that a press opened; over the bar with no menu open it moves the highlight, and a press on
// an entry opens it.
void FollowMenuBarKeys(HWND hwnd, unsigned character);

}  // namespace orv::platform::win::internal
