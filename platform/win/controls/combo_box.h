#pragma once
// The system's drop-down list control: a child window of the class "ComboBox" with
// CBS_DROPDOWNLIST, a closed field that shows the selected item's text and a button, and a list of
// text items (unsorted, each with a data value, 0 when placed) that opens below the field.
//
// The field has no scroll bars (WS_VSCROLL and WS_HSCROLL are dropped from its style). The height a
// combo box is given (at creation and by SetWindowPos) includes its list: the window
// itself keeps the field's height (kComboFieldHeight) and the rest is how far the list opens, at
// least one item. A left press on the field of an enabled box opens the list as a top-level popup
// window of the class "ComboLBox" under the field, which takes the mouse; a press on an item picks
// it and closes the list, and a press elsewhere closes it unchanged. A pick that changes the
// selection sends CBN_SELCHANGE to the box's parent; the messages (CB_SETCURSEL and the rest) never
// notify.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kComboBoxClass = "ComboBox";
inline constexpr const char* kComboListClass = "ComboLBox";

inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_SHOWDROPDOWN = 0x014F;  // wParam: open (nonzero) or close
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;  // lParam: RECT, the field and its list on the screen
inline constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

inline constexpr LRESULT CB_ERR = -1;

// The height of the closed field, in pixels; items are kListItemHeight high.
inline constexpr int kComboFieldHeight = 21;

}  // namespace orv::platform::win
