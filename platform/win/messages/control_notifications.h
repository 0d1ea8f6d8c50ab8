#pragma once
// What controls tell their parent: the notification codes of WM_COMMAND (high word of wParam, the
// control's ID in the low word, its window in lParam) and WM_NOTIFY (lParam points to an NMHDR),
// and the records of owner-drawn items (WM_DRAWITEM, WM_MEASUREITEM).
#include "platform/win/win_types.h"

namespace orv::platform::win {

// WM_COMMAND codes.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD CBN_SELCHANGE = 1;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD EN_CHANGE = 0x0300;

// WM_NOTIFY codes, negative numbers carried in an unsigned field.
inline constexpr UINT NM_CLICK = static_cast<UINT>(-2);
inline constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
inline constexpr UINT NM_RETURN = static_cast<UINT>(-4);

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// NM_CLICK of a tool bar and similar controls: the item under the click (-1 for none as a signed
// number) and the point.
struct NMMOUSE {
    NMHDR hdr;
    ULONG_PTR dwItemSpec;
    ULONG_PTR dwItemData;
    POINT pt;
    LPARAM dwHitInfo;
};

// The kinds of owner-drawn items.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_LISTBOX = 2;
inline constexpr UINT ODT_COMBOBOX = 3;
inline constexpr UINT ODT_BUTTON = 4;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;  // for a menu item: the menu
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

}  // namespace orv::platform::win
