/*
 * Ties a window to the menu shown as its bar and pops up submenus at a point. Window and holder
 * point at each other, and both pointers are set or cleared together. A new bar is attached only
 * after the old links on both sides have been undone.
 */
#include "gui/menus/menu_windows.h"

#include "gui/menus/menu_item.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"

namespace orv::gui {

namespace win = platform::win;

void DetachWindowMenu(CQuonWnd& window) {
    MenuHolder* holder = window.menuBar;
    if (holder == nullptr) return;
    holder->window = nullptr;
    window.menuBar = nullptr;
    win::SetMenu(window.GetSafeHwnd(), nullptr);
}

void SetWindowMenuBar(CQuonWnd& window, MenuItem* item) {
    if (window.flags & kWindowChild) return;
    MenuHolder* holder = item != nullptr && item->IsRoot() ? item->holder : nullptr;
    if (holder != nullptr && holder == window.menuBar) return;
    DetachWindowMenu(window);
    if (holder == nullptr) return;
    // A menu is one window's bar at a time, so that killing it never leaves a bar behind.
    if (holder->window != nullptr) DetachWindowMenu(*holder->window);
    // The links are made only once the system accepts the menu; if it refuses, the window is left
    // without a bar.
    if (!win::SetMenu(window.GetSafeHwnd(), holder->menu)) return;
    holder->window = &window;
    window.menuBar = holder;
    win::DrawMenuBar(window.GetSafeHwnd());
}

void ShowPopupMenu(CQuonWnd& window, MenuItem* item, int x, int y) {
    // A plain item has no submenu to show.
    if (item == nullptr || item->IsRoot() || !item->IsPopup()) return;
    win::TrackPopupMenu(SubmenuOf(item), 0, x, y, 0, window.GetSafeHwnd(), nullptr);
}

}  // namespace orv::gui
