#pragma once
// Menus shown by windows: a window's menu bar and popup menus.
#include <cstdint>

namespace orv::gui {

class CQuonWnd;
struct MenuItem;

// Makes the root's menu the window's bar; anything but a root (null included) takes the bar away.
// A window with a parent gets no bar. The window's previous bar forgets the window, and a menu
// that was another window's bar leaves that window.
void SetWindowMenuBar(CQuonWnd& window, MenuItem* item);
// Takes the bar off the window; its menu forgets the window (the menu itself stays).
void DetachWindowMenu(CQuonWnd& window);
// Shows the item's submenu at the screen point for the window and returns when it closes; the
// choice reaches the window's procedure as a WM_COMMAND. Nothing for a null item, a root or an item
// without children.
void ShowPopupMenu(CQuonWnd& window, MenuItem* item, int x, int y);

}  // namespace orv::gui
