#pragma once
#include "platform/win/win_types.h"

// Menus as far as the window layer shows them: each window's system menu and TrackPopupMenu,
// whose choice comes from outside (a test, later the presenter) instead of a user. Menu handles
// are never reused.
namespace orv::platform::win {

// Item flags: how EnableMenuItem and GetMenuState name the item, and its state.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_SEPARATOR = 0x0800;

// TrackPopupMenu's flags that change what it does.
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

inline constexpr UINT kNoMenuItem = static_cast<UINT>(-1);

// The window's system menu, made on first use from the standard one: Restore, Move, Size,
// Minimize, Maximize (SC_* command IDs), a separator and Close, all enabled. `revert` drops the
// window's copy and returns null. Null with ERROR_INVALID_WINDOW_HANDLE.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// The number of items; -1 with ERROR_INVALID_MENU_HANDLE.
int GetMenuItemCount(HMENU menu);
// The command ID of the item at the position (0 for a separator), kNoMenuItem for none.
UINT GetMenuItemID(HMENU menu, int position);
// Sets the item's MF_ENABLED, MF_GRAYED or MF_DISABLED state; returns the previous one, or
// kNoMenuItem when the menu has no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's state flags (MF_GRAYED, MF_DISABLED, MF_SEPARATOR); kNoMenuItem for none.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// Shows the menu at the screen point for the owner: WM_INITMENU and WM_INITMENUPOPUP (lParam's
// high word 1 for a system menu) go to the owner unless TPM_NONOTIFY, then the next queued choice
// is taken. A choice of an enabled item is chosen; anything else (no queued choice, 0, an ID the
// menu does not have, a disabled item) dismisses the menu. With TPM_RETURNCMD the chosen ID is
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

}  // namespace orv::platform::win
