#pragma once
// Menus: the program's menus and submenus with their entries (text, command ID, submenu, separator,
// check mark and radio style, enabled state, owner drawing, check-mark bitmaps, item data), each
// window's system menu, and TrackPopupMenu, whose choice is queued by a test or made by a person at
// the display with the mouse and keys. Menu handles are never reused. A window's menu bar is in
// menu_bar.h.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Item flags: how EnableMenuItem and GetMenuState name the item, and its state.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_OWNERDRAW = 0x0100;

// Entry types and states as MENUITEMINFO names them.
inline constexpr UINT MFT_STRING = 0x0000;
inline constexpr UINT MFT_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;
inline constexpr UINT MFT_SEPARATOR = 0x0800;
inline constexpr UINT MFS_CHECKED = 0x0008;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_DISABLED = 0x0003;

// What a MENUITEMINFO carries.
inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_CHECKMARKS = 0x0008;
inline constexpr UINT MIIM_TYPE = 0x0010;
inline constexpr UINT MIIM_DATA = 0x0020;
inline constexpr UINT MIIM_FTYPE = 0x0100;

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;   // MFT_*
    UINT fState;  // MFS_CHECKED, MF_GRAYED, MF_DISABLED
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    char* dwTypeData;  // MIIM_TYPE: the text is copied into it (cch bytes) when it is not null
    UINT cch;
    HBITMAP hbmpItem;
};

// TrackPopupMenu's flags that change what it does.
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr UINT kNoMenuItem = static_cast<UINT>(-1);

// The window's system menu, made on first use from the standard one: Restore, Move, Size,
// Minimize, Maximize (SC_* command IDs), a separator and Close, all enabled. `revert` drops the
// window's copy and returns null. Null with ERROR_INVALID_WINDOW_HANDLE.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// An empty menu bar or popup menu; DestroyMenu destroys a menu with its submenus (0 with
// ERROR_INVALID_MENU_HANDLE). IsMenu: whether the handle names a live menu.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Appends an entry: MF_SEPARATOR, or text with the command ID, or with MF_POPUP text leading to the
// submenu `idOrSubmenu` (whose handle becomes the entry's ID); MF_OWNERDRAW, MF_CHECKED, MF_GRAYED
// and MF_DISABLED apply. 0 with ERROR_INVALID_MENU_HANDLE.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, const char* text);
// Replaces the entry (by command or position) as AppendMenu would make it; its item data and
// check-mark bitmaps stay. A popup entry's old submenu is destroyed unless the new entry leads to
// it. 0 when the menu has no such entry.
BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT_PTR idOrSubmenu, const char* text);
// Removes the entry; its submenu is not destroyed. 0 when the menu has no such entry.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
// Copies up to max - 1 characters of the entry's text and a terminating zero; the text's length
// (the copied part), 0 for none or no such entry.
int GetMenuString(HMENU menu, UINT item, char* text, int max, UINT flags);
// Sets or clears the check mark; the previous state (MF_CHECKED or MF_UNCHECKED), kNoMenuItem for
// no such entry.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
// Reads or writes what fMask names (state, ID, submenu, check-mark bitmaps, type with text, item
// data, type alone). 0 for no such entry.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// The bitmaps shown beside the entry without and with a check mark (null: none).
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
// The submenu of the entry at the position; null for none.
HMENU GetSubMenu(HMENU menu, int position);

// The number of items; -1 with ERROR_INVALID_MENU_HANDLE.
int GetMenuItemCount(HMENU menu);
// The command ID of the item at the position (0 for a separator), kNoMenuItem for none or a popup
// entry.
UINT GetMenuItemID(HMENU menu, int position);
// Sets the item's MF_ENABLED, MF_GRAYED or MF_DISABLED state; returns the previous one, or
// kNoMenuItem when the menu has no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's state and type flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP,
// MF_OWNERDRAW, MFT_RADIOCHECK); kNoMenuItem for none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Shows the menu at the screen point for the owner: WM_INITMENU and WM_INITMENUPOPUP (lParam's
// high word 1 for a system menu) go to the owner unless TPM_NONOTIFY, then the next queued choice
// is taken. Without one, while a person drives the windows (the display port's interactive()), the
// menu opens in a window of the menu class at the point and the person chooses with the mouse and
// keys in a modal loop that runs the thread's other messages (menu_tracking_internal.h says how).
// A choice of an enabled item of the menu or of one of its submenus is chosen; anything else (no
// choice, 0, an ID the menu does not have, a disabled item) dismisses the menu. With TPM_RETURNCMD the chosen ID is
// returned (0: dismissed); otherwise WM_COMMAND with the ID in wParam's low word is posted to the
// owner (unless TPM_NONOTIFY) and the result is 1. 0 with ERROR_INVALID_MENU_HANDLE or
// ERROR_INVALID_WINDOW_HANDLE.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);

// The choice the next TrackPopupMenu makes: an item's command ID, 0 to dismiss it (tests).
void QueueMenuChoice(UINT id);
void ClearMenuChoices();

// What the last TrackPopupMenu showed (tests): the menu, the point and the owner; null menu before
// the first.
struct TrackedMenu {
    HMENU menu = nullptr;
    POINT point{0, 0};
    HWND owner = nullptr;
};
TrackedMenu LastTrackedMenu();
// Forgets what the last TrackPopupMenu showed: LastTrackedMenu answers as before the first (tests).
void ForgetTrackedMenu();

// While a person follows menus: the window of the open menu at the level (0 the menu opened first,
// 1 its open submenu, ...), null for none; the screen rectangle of its entry at the position (empty
// for none); the position of its highlighted entry (-1 for none). For tests, from any thread.
HWND OpenMenuWindow(int level);
RECT OpenMenuEntryRect(int level, int position);
int OpenMenuHighlight(int level);

}  // namespace orv::platform::win
