#pragma once
// The system's tool bar control: a child window of the class "ToolbarWindow32" that docks itself
// along the top of its parent's client area (CCS_TOP), across its width at its own height, whenever
// it is moved or sized, with a two-pixel divider line at its top (none with CCS_NODIVIDER). Its
// buttons lie side by side in one row, all of one size: room for a picture of the image list's size
// (16 x 15 without a list) and, when any button has a caption, a caption below it. A hidden button
// (TBSTATE_HIDDEN) takes no room. Buttons are addressed by index (position) or by command ID, as
// each message says. Captions come from the control's string pool (TB_ADDSTRING: strings given as
// a list of zero-ended strings ended by one more zero) or from TB_SETBUTTONINFO.
//
// A left press on an enabled button pushes it in; the release tells the parent WM_NOTIFY with
// NM_CLICK, an NMMOUSE whose item is the command ID of the button pushed when the release is still
// on it, else -1, and whose point is the release's (client coordinates). A click beside the buttons
// tells NM_CLICK with -1 as well.
#include "platform/win/common_controls/image_list.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kToolBarClass = "ToolbarWindow32";

// Button states and styles.
inline constexpr BYTE TBSTATE_CHECKED = 0x01;
inline constexpr BYTE TBSTATE_PRESSED = 0x02;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTATE_HIDDEN = 0x08;
inline constexpr BYTE TBSTYLE_BUTTON = 0x00;

// The picture size of buttons without an image list.
inline constexpr int kToolBarDefaultImageWidth = 16;
inline constexpr int kToolBarDefaultImageHeight = 15;

struct TBBUTTON {
    int iBitmap;  // the picture's index in the image list, -1 for none
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[6];
    ULONG_PTR dwData;
    LONG_PTR iString;  // the caption's index in the string pool, -1 for none
};

inline constexpr DWORD TBIF_IMAGE = 0x0001;
inline constexpr DWORD TBIF_TEXT = 0x0002;
inline constexpr DWORD TBIF_STATE = 0x0004;
inline constexpr DWORD TBIF_STYLE = 0x0008;
inline constexpr DWORD TBIF_COMMAND = 0x0020;

struct TBBUTTONINFO {
    UINT cbSize;
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    ULONG_PTR lParam;
    char* pszText;  // TB_GETBUTTONINFO: a buffer of cchText characters, the terminating zero included
    int cchText;
};

inline constexpr UINT TB_ISBUTTONHIDDEN = 0x040C;  // wParam: command ID
inline constexpr UINT TB_SETSTATE = 0x0411;        // wParam: command ID; lParam: the state (low word)
inline constexpr UINT TB_GETSTATE = 0x0412;        // wParam: command ID; the state, -1 for none
inline constexpr UINT TB_ADDBUTTONS = 0x0414;      // wParam: count; lParam: TBBUTTON array
inline constexpr UINT TB_INSERTBUTTON = 0x0415;    // wParam: index (past the end appends); lParam: TBBUTTON*
inline constexpr UINT TB_DELETEBUTTON = 0x0416;    // wParam: index
inline constexpr UINT TB_GETBUTTON = 0x0417;       // wParam: index; lParam: TBBUTTON*
inline constexpr UINT TB_BUTTONCOUNT = 0x0418;
inline constexpr UINT TB_COMMANDTOINDEX = 0x0419;    // wParam: command ID; the index, -1 for none
inline constexpr UINT TB_ADDSTRING = 0x041C;         // lParam: the string list; the first new string's index or -1
inline constexpr UINT TB_GETITEMRECT = 0x041D;       // wParam: index; lParam: RECT*; false for a hidden button
inline constexpr UINT TB_BUTTONSTRUCTSIZE = 0x041E;  // wParam: sizeof(TBBUTTON)
inline constexpr UINT TB_SETIMAGELIST = 0x0430;      // lParam: the list; the old one
inline constexpr UINT TB_GETIMAGELIST = 0x0431;
inline constexpr UINT TB_GETBUTTONINFO = 0x0441;  // wParam: command ID; lParam: TBBUTTONINFO*; the index or -1
inline constexpr UINT TB_SETBUTTONINFO = 0x0442;  // wParam: command ID; lParam: TBBUTTONINFO*
inline constexpr UINT TB_HITTEST = 0x0445;        // lParam: POINT* (client); the index, or -1 off the buttons

}  // namespace orv::platform::win
