#pragma once
// The system's tab control: a child window of the class "SysTabControl32" that shows a row of tabs
// with texts along its top (TCS_VERTICAL: a column along its left side) over a raised panel, one
// tab selected. Tabs are addressed by 0-based index; the first tab placed into an empty control is
// selected. A left press on a tab selects it and tells the parent (WM_NOTIFY, TCN_SELCHANGE); the
// messages never notify.
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kTabControlClass = "SysTabControl32";

inline constexpr DWORD TCS_VERTICAL = 0x0080;

inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_GETITEM = 0x1305;     // wParam: index; lParam: TCITEM*; false without the tab
inline constexpr UINT TCM_SETITEM = 0x1306;     // wParam: index; lParam: TCITEM*
inline constexpr UINT TCM_INSERTITEM = 0x1307;  // wParam: index (past the end appends); the new index or -1
inline constexpr UINT TCM_DELETEITEM = 0x1308;  // wParam: index
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;  // wParam: index; lParam: RECT* in client coordinates
inline constexpr UINT TCM_GETCURSEL = 0x130B;    // -1 without a selection
inline constexpr UINT TCM_SETCURSEL = 0x130C;    // wParam: index; the old selection, -1 for an index with no tab
inline constexpr UINT TCM_SETITEMSIZE = 0x1329;  // lParam: width (low word; fixed-width tabs only), height

inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);

struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    char* pszText;  // TCM_GETITEM: a buffer of cchTextMax characters, the terminating zero included
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

}  // namespace orv::platform::win
