#pragma once
// The menus' shared state. Internal to platform/win; guarded by the window system's mutex.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/menus/menu.h"

namespace orv::platform::win::internal {

struct MenuEntry {
    std::string text;
    UINT id = 0;              // the command ID; a popup entry's is its submenu's handle
    UINT state = MF_ENABLED;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR
    UINT type = 0;            // MFT_OWNERDRAW, MFT_RADIOCHECK
    HMENU submenu = nullptr;  // a popup entry's menu
    ULONG_PTR data = 0;       // the item data
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct Menu {
    std::vector<MenuEntry> items;
    bool systemMenu = false;
};

// A menu shown in a popup window while a person follows it (menu_window_internal.h).
struct MenuWindowView {
    HMENU menu = nullptr;
    HWND owner = nullptr;     // measures and draws the owner-drawn entries
    int level = 0;            // 0 the menu first opened, 1 its open submenu, ...
    std::vector<RECT> cells;  // each entry's rectangle, window coordinates
    int selected = -1;        // the highlighted entry, -1 for none
};

// Every menu and every window's system menu.
struct Menus {
    std::unordered_map<HMENU, Menu> menus;
    std::unordered_map<HWND, HMENU> systemMenus;
    // Menu handles start above the 16-bit command IDs, so that a popup entry's handle, which is
    // its ID, never equals the ID of a command entry.
    std::uintptr_t nextSerial = 0x10001;
    std::deque<UINT> choices;
    TrackedMenu last;
    std::unordered_map<HWND, MenuWindowView> windows;
    // The menu bar entry whose menu is open, drawn highlighted; none: null window.
    HWND openBar = nullptr;
    int openBarEntry = -1;
};

Menus& TheMenus();

// The menu of a handle; null with ERROR_INVALID_MENU_HANDLE.
Menu* FindMenu(HMENU handle);

// An entry by position, or by command searching the menu and its submenus depth first (a popup
// entry answers to its submenu's handle). `owner` receives the menu that holds the entry.
MenuEntry* FindEntry(Menu& menu, UINT item, UINT flags, Menu** owner = nullptr);

// Destroys the menu and its submenus.
void DestroyMenuTree(HMENU handle);

// A copy of the menu's entries (none for no menu); call without the mutex.
std::vector<MenuEntry> CopyMenuEntries(HMENU handle);

inline bool IsSeparatorEntry(const MenuEntry& entry) { return (entry.state & MF_SEPARATOR) != 0; }
inline bool IsEnabledEntry(const MenuEntry& entry) { return !(entry.state & (MF_GRAYED | MF_DISABLED)); }

}  // namespace orv::platform::win::internal
