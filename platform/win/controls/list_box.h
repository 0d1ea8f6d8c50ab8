#pragma once
// The system's list box control: a child window of the class "ListBox" that shows text items one
// under the other from its top index and keeps one selected item (single selection, unsorted:
// items stay where they were placed). Items carry a data value (0 when placed).
//
// A left press on an item selects it, Up, Down, Home, End, Page Up and Page Down move the selection;
// when that changes the selection, a list box with LBS_NOTIFY sends LBN_SELCHANGE to its parent.
// The messages (LB_SETCURSEL and the rest) never notify. A disabled list box takes no input. The
// list scrolls to keep the selected item in view; with WS_VSCROLL its vertical scroll bar shows
// the top index over the item count, and its requests (WM_VSCROLL) and the wheel scroll the list.
//
// The classic look: a sunken edge (WS_EX_CLIENTEDGE is not needed), white ground, items in the GUI
// font, the selected item in the highlight colours.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kListBoxClass = "ListBox";

inline constexpr DWORD LBS_NOTIFY = 0x0001;

inline constexpr UINT LB_ADDSTRING = 0x0180;     // lParam: text; the new index
inline constexpr UINT LB_INSERTSTRING = 0x0181;  // wParam: index (-1 appends; past the end LB_ERR)
inline constexpr UINT LB_DELETESTRING = 0x0182;  // the count left, or LB_ERR
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;  // -1 clears (and gives LB_ERR, as an index with no item does)
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;  // lParam: a buffer of LB_GETTEXTLEN + 1 characters
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;  // lParam: the data
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;

inline constexpr LRESULT LB_ERR = -1;
inline constexpr LRESULT LB_ERRSPACE = -2;

// The height of every item, in pixels.
inline constexpr int kListItemHeight = 16;

}  // namespace orv::platform::win
