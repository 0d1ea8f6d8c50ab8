#pragma once
// The system's scroll bar control: a child window of the class "ScrollBar" (SBS_VERT for a
// vertical bar, else horizontal) that keeps a range, a page and a position and tells its parent
// what the user asks of it. The control never moves its own position: its parent answers each
// request with SetScrollPos or SetScrollInfo.
//
// A left-button press on an arrow button sends WM_VSCROLL (WM_HSCROLL for a horizontal bar) with
// SB_LINEUP or SB_LINEDOWN, on the track before or after the thumb SB_PAGEUP or SB_PAGEDOWN, each
// once (holding the button does not repeat it). A press on the thumb drags it: every move that
// changes the position it stands for sends SB_THUMBTRACK, the release SB_THUMBPOSITION, each with
// that position in the high word of wParam (its whole 32 bits read through SIF_TRACKPOS, which
// holds it until SB_THUMBPOSITION has been handled). Every release of a press ends with SB_ENDSCROLL. lParam
// is the control's window; the control holds the mouse capture from press to release. A bar whose
// range was made empty with SIF_DISABLENOSCROLL sends nothing until its range is usable again.
//
// A window's standard bars (SB_HORZ, SB_VERT) keep a range, page and position too, shown in the
// frame of a window with WS_HSCROLL or WS_VSCROLL; SB_BOTH is refused (ERROR_INVALID_PARAMETER).
#include "platform/win/win_types.h"

namespace orv::platform::win {

inline constexpr const char* kScrollBarClass = "ScrollBar";

// The control's styles.
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

// Which bar a call is about.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

// The requests in the low word of WM_HSCROLL's and WM_VSCROLL's wParam.
inline constexpr WORD SB_LINEUP = 0;
inline constexpr WORD SB_LINELEFT = 0;
inline constexpr WORD SB_LINEDOWN = 1;
inline constexpr WORD SB_LINERIGHT = 1;
inline constexpr WORD SB_PAGEUP = 2;
inline constexpr WORD SB_PAGELEFT = 2;
inline constexpr WORD SB_PAGEDOWN = 3;
inline constexpr WORD SB_PAGERIGHT = 3;
inline constexpr WORD SB_THUMBPOSITION = 4;
inline constexpr WORD SB_THUMBTRACK = 5;
inline constexpr WORD SB_TOP = 6;
inline constexpr WORD SB_LEFT = 6;
inline constexpr WORD SB_BOTTOM = 7;
inline constexpr WORD SB_RIGHT = 7;
inline constexpr WORD SB_ENDSCROLL = 8;

// SCROLLINFO's mask.
inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;     // 0: no page; otherwise at most the range's size (nMax - nMin + 1)
    int nPos;       // kept within nMin .. nMax - (nPage - 1)
    int nTrackPos;  // while the thumb is dragged, the position it stands for; else the position
};

// Sets what the mask names: the range, the page, the position (kept within the range). With
// SIF_DISABLENOSCROLL, a range that leaves nothing to scroll disables the bar. Returns the
// position. Redrawn when `redraw`. Errors (return 0): ERROR_INVALID_WINDOW_HANDLE,
// ERROR_NO_SCROLLBARS for a window that is no scroll bar control, ERROR_INVALID_PARAMETER for a
// null record or an unknown bar.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// Fills what the mask names; false with an error as above.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Sets the position (kept within the range) and returns the previous one; 0 with an error.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// Sets the range (the page stays, the position is kept within it); false with an error as above,
// or ERROR_INVALID_SCROLLBAR_RANGE when max - min does not fit in 32 bits.
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);

}  // namespace orv::platform::win
