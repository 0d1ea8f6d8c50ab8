#pragma once
// The default handling of messages that a window procedure passes on.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// WM_NCCREATE: stores the window name of the creation as the window's text and answers 1 (creation
// continues). WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH: keep and give the text (window_text.h).
// WM_SETICON, WM_GETICON: keep and give the icons (window_icons.h). A new text or icon, and
// WM_NCACTIVATE (which answers 1), draw the frame of a visible window with a caption again at once,
// the caption active as WM_NCACTIVATE's wParam says. WM_PAINT, WM_ERASEBKGND, WM_NCPAINT: the
// classic painting (painting.h). WM_SETREDRAW: sets or clears the window's redraw flag
// (invalidation.h), 0. WM_CLOSE: destroys the window.
// WM_SETCURSOR: a child's parent is asked first (a nonzero answer ends it); then, when the cursor is
// in this window (wParam), its class cursor over the client area (1; 0 without one, so that the
// window keeps the cursor it set itself), the sizing arrows over a sizing edge, the arrow elsewhere
// (1), nothing for HTERROR and HTNOWHERE (0). WM_MOUSEACTIVATE: a child's parent's nonzero answer,
// else MA_ACTIVATE.
// WM_ACTIVATE: gives the window the focus when it is being activated and is not minimised. WM_WINDOWPOSCHANGED: sends
// WM_SIZE (client size; SIZE_MINIMIZED, SIZE_MAXIMIZED or SIZE_RESTORED by the window's style) when
// the size changed and WM_MOVE (client origin in the parent's client coordinates) when the position
// changed, each also when a frame change (SWP_FRAMECHANGED) resized or moved the client area, and
// both when the window has not had them since its creation. WM_NCLBUTTONDOWN: a press on a
// standard scroll bar works it; while a person drives the windows with a real mouse (the display
// port's interactive()), a press on the caption, a sizing edge or a caption button moves, sizes,
// minimises, maximises, restores or closes the window (input/mouse_size_move_internal.h). WM_SYSCOMMAND:
// SC_CLOSE sends WM_CLOSE; SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE show the window so; SC_MOVE and
// SC_SIZE run the mouse's move and size loop while a person drives the windows; SC_KEYMENU follows
// the window's menu bar from the keyboard then (menus/menu_tracking_internal.h). WM_SYSKEYDOWN,
// WM_SYSKEYUP: Alt or F10 released with no other key pressed since (on this thread) sends
// SC_KEYMENU with lParam 0 to the top-level window that holds the window, when it has a menu bar;
// WM_SYSCHAR of a character typed with Alt held (KF_ALTDOWN) sends SC_KEYMENU with the character.
// Everything else: 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win
