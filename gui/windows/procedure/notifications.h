#pragma once
// What the window procedure does with what controls, menus and dialogs report to a window: menu
// commands and control notifications (WM_COMMAND, WM_NOTIFY), owner-drawn items, the scroll
// requests of a scroll-bar host and the find and replace box's registered message. The menus, the
// gadgets and the dialogs act through the window layer's ports. Each Handle... that returns bool tells
// whether it finished the message (with *result where it has one); else the default processing
// runs.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// WM_COMMAND: a menu item's choice, an edit's change (result 0), a button's click, a drop box's or
// list box's selection change, and the choices of the skin system menu (result 0).
bool HandleCommand(CQuonWnd& window, platform::win::WPARAM wParam, platform::win::LRESULT* result);

// WM_NOTIFY: a click on a tool bar's item (the command ID it names); Return in a tree (result 1) and its double click,
// which is swallowed (result 1).
bool HandleNotify(CQuonWnd& window, platform::win::LPARAM lParam, platform::win::LRESULT* result);

// WM_DRAWITEM: an owner-drawn menu item (wParam 0) is drawn; owner-drawn buttons draw nothing.
// True (result 1) for both.
bool HandleDrawItem(CQuonWnd& window, platform::win::WPARAM wParam, platform::win::LPARAM lParam);

// WM_MEASUREITEM of a menu item (wParam 0): an owner-drawn menu item is measured as it is drawn.
// True (result 1) for menu items, also without a record.
bool HandleMeasureItem(CQuonWnd& window, platform::win::WPARAM wParam, platform::win::LPARAM lParam);

// WM_HSCROLL and WM_VSCROLL of a scroll-bar host: the control (lParam) moves as the request asks
// (ScrollRequestPosition, a thumb request to the control's 32-bit track position), then the
// gadget's callback runs.
void HandleScroll(CQuonWnd& window, platform::win::WPARAM wParam, platform::win::LPARAM lParam);

// The number of the find and replace box's registered message.
platform::win::UINT FindReplaceMessage();
// That message (lParam: the FINDREPLACE record): the user's find, replace or replace-all goes to
// the window's box with the options; the box's end destroys it.
void HandleFindReplace(CQuonWnd& window, platform::win::LPARAM lParam);

// A scroll-bar request (low word of WM_HSCROLL's and WM_VSCROLL's wParam) applied to a position in
// min..max; `thumb` is the thumb position the request carries.
std::int32_t ScrollRequestPosition(int request, std::int32_t position, std::int32_t min, std::int32_t max,
                                   std::int32_t thumb);

}  // namespace orv::gui
