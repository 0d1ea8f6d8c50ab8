#pragma once
// The sizes of the screen and of the parts of a window's frame, and the rectangle arithmetic that
// follows from them. The window system draws nothing, so the sizes are one fixed set: those of the
// classic (unthemed) look at 96 dots per inch, on a 1920 x 1080 screen with a 40-pixel task bar at
// its bottom edge. Every size the window system uses comes from the table in system_metrics.cpp.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// GetSystemMetrics indices (the sizes answered are in the table in system_metrics.cpp).
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CXFIXEDFRAME = SM_CXDLGFRAME;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CYVTHUMB = 9;  // the thumb of a vertical scroll bar, and of a horizontal one
inline constexpr int SM_CXHTHUMB = 10;
inline constexpr int SM_CYFIXEDFRAME = SM_CYDLGFRAME;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CYVSCROLL = 20;  // the arrow buttons of a vertical scroll bar, and of a horizontal one
inline constexpr int SM_CXHSCROLL = 21;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CXSIZEFRAME = SM_CXFRAME;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CYSIZEFRAME = SM_CYFRAME;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXMINIMIZED = 57;
inline constexpr int SM_CYMINIMIZED = 58;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;

// SystemParametersInfo actions.
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

// The size named by the index, in pixels; 0 for an index the table does not hold.
int GetSystemMetrics(int index);

// Grows the client rectangle *rect to the window rectangle that a window of these styles needs:
//   a sizing frame (SM_CXFRAME) for WS_THICKFRAME; else a dialog frame (SM_CXDLGFRAME) for
//   WS_DLGFRAME (part of WS_CAPTION) or WS_EX_DLGMODALFRAME; else a one-pixel border for WS_BORDER;
//   WS_EX_CLIENTEDGE adds a sunken edge (SM_CXEDGE) inside that;
//   a caption (SM_CYCAPTION, or SM_CYSMCAPTION for WS_EX_TOOLWINDOW) when the style has all of
//   WS_CAPTION; a menu bar of one line (SM_CYMENU) when `menu`.
// Scroll bars are not counted (as on Windows); the client area of a window with WS_VSCROLL or
// WS_HSCROLL is smaller by them. False with ERROR_INVALID_PARAMETER for a null rect.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// SPI_GETWORKAREA: stores in *(RECT*)param the screen less the task bar along its bottom edge,
// (0, 0, 1920, 1040). Any other action: false with ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);

}  // namespace orv::platform::win
