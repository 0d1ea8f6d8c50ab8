#pragma once
// The system's tree view: a child window of the class "SysTreeView32" that shows items in a tree,
// each with a text, an image from its image list and a parameter. An item is shown while every
// ancestor is expanded; the shown items form rows of one height from the first visible row down,
// indented one step per level (one more with TVS_LINESATROOT), joined by dotted lines with
// TVS_HASLINES. One item may be selected (the caret); the selected row is highlighted while the
// control has the focus, and in grey without it under TVS_SHOWSELALWAYS.
//
// Items are named by handles that the control never gives out twice, so a handle of a deleted item
// (or of another control) names nothing: messages given one answer as for no item. An item's child
// count (cChildren) says whether it may be expanded even without children.
//
// Input: a left press selects the item of the row pressed; a left double click sends NM_DBLCLK to
// the parent and, unless the parent answers non-zero, toggles the item double-clicked; Return sends
// NM_RETURN; Up and Down move the selection to the shown item above or below, Home and End to the
// first or last, Left collapses an expanded item or goes to the parent, Right expands a collapsed one
// or goes to its first child. The selection is kept in view. A tree made with WS_VSCROLL shows the
// standard vertical bar only while the shown rows do not all fit in the client area (the window's
// WS_VSCROLL style comes and goes with it); the bar shows the first visible row over the shown rows,
// and its requests and the wheel scroll.
#include "platform/win/common_controls/image_list.h"
#include "platform/win/messages/control_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kTreeViewClass = "SysTreeView32";

struct TreeItemName;
using HTREEITEM = TreeItemName*;

inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(-0x10000);
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(-0x0FFFF);
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(-0x0FFFE);

inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr DWORD TVS_FULLROWSELECT = 0x1000;

inline constexpr UINT TVM_INSERTITEM = 0x1100;   // lParam: TVINSERTSTRUCT*; the new item or null
inline constexpr UINT TVM_DELETEITEM = 0x1101;   // lParam: the item with its descendants; TVI_ROOT or null: all
inline constexpr UINT TVM_EXPAND = 0x1102;       // wParam: TVE_*; lParam: the item; non-zero when it changed
inline constexpr UINT TVM_GETITEMRECT = 0x1104;  // wParam: text only; lParam: RECT* holding the item on entry
inline constexpr UINT TVM_GETCOUNT = 0x1105;
inline constexpr UINT TVM_GETIMAGELIST = 0x1108;     // wParam: TVSIL_NORMAL
inline constexpr UINT TVM_SETIMAGELIST = 0x1109;     // wParam: TVSIL_NORMAL; lParam: the list; the old one
inline constexpr UINT TVM_GETNEXTITEM = 0x110A;      // wParam: TVGN_*; lParam: the item it starts from
inline constexpr UINT TVM_SELECTITEM = 0x110B;       // wParam: TVGN_CARET; lParam: the item, null for none
inline constexpr UINT TVM_GETITEM = 0x110C;          // lParam: TVITEM* naming the item; false for none
inline constexpr UINT TVM_SETITEM = 0x110D;          // lParam: TVITEM* naming the item; false for none
inline constexpr UINT TVM_GETVISIBLECOUNT = 0x1110;  // whole rows that fit the client area
inline constexpr UINT TVM_SETITEMHEIGHT = 0x111B;    // wParam: the height (-1: the default); the old one
inline constexpr UINT TVM_GETITEMHEIGHT = 0x111C;
// TVM_SETBKCOLOR (control_messages.h), lParam: the colour (-1: the system's); the old one.
inline constexpr UINT TVM_SETTEXTCOLOR = 0x111E;  // lParam: the colour (-1: the system's); the old one
inline constexpr UINT TVM_GETBKCOLOR = 0x111F;    // -1 while the system's colour is used
inline constexpr UINT TVM_GETTEXTCOLOR = 0x1120;  // -1 while the system's colour is used

inline constexpr WPARAM TVE_COLLAPSE = 1;
inline constexpr WPARAM TVE_EXPAND = 2;
inline constexpr WPARAM TVE_TOGGLE = 3;

inline constexpr WPARAM TVGN_ROOT = 0;
inline constexpr WPARAM TVGN_NEXT = 1;
inline constexpr WPARAM TVGN_PREVIOUS = 2;
inline constexpr WPARAM TVGN_PARENT = 3;
inline constexpr WPARAM TVGN_CHILD = 4;
inline constexpr WPARAM TVGN_FIRSTVISIBLE = 5;
inline constexpr WPARAM TVGN_NEXTVISIBLE = 6;
inline constexpr WPARAM TVGN_PREVIOUSVISIBLE = 7;
inline constexpr WPARAM TVGN_CARET = 9;

inline constexpr WPARAM TVSIL_NORMAL = 0;

// WM_NOTIFY code sent before a collapsed item expands (by message, double click or key): the
// parent may insert its children now; a non-zero answer keeps the item collapsed.
inline constexpr UINT TVN_ITEMEXPANDING = static_cast<UINT>(-405);

inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;

inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_EXPANDED = 0x0020;

struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;      // TVIS_SELECTED and TVIS_EXPANDED
    UINT stateMask;  // TVM_SETITEM: the state bits to set (TVIS_EXPANDED)
    char* pszText;   // TVM_GETITEM: a buffer of cchTextMax characters, its terminating zero included
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCT {
    HTREEITEM hParent;       // null or TVI_ROOT: a top-level item
    HTREEITEM hInsertAfter;  // TVI_FIRST, TVI_LAST or null (last), or a sibling to follow
    TVITEM item;
};

// The record of TVN_ITEMEXPANDING: the action (TVE_EXPAND) and the item with its parameter.
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};

// The default row height: the GUI font's line and a margin, or the image list's icon height and a
// margin when that is taller.
inline constexpr int kTreeDefaultItemHeight = 18;
inline constexpr int kTreeImageMargin = 2;
// How far each level is indented.
inline constexpr int kTreeIndent = 19;

}  // namespace orv::platform::win
