#pragma once
// The scroll bar control's window procedure, which the class registry registers with its system
// class, and the standard scroll bars of a window. Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The standard scroll bars of a window with WS_HSCROLL or WS_VSCROLL, beside its client area
// (`client` in window coordinates), painted into its window DC.
void PaintStandardScrollBars(HWND hwnd, HDC dc, const RECT& client);
// A left press on a standard bar (SB_HORZ or SB_VERT) at a screen point: the window gets the
// request of the part pressed (an arrow a line, the track a page), then SB_ENDSCROLL, with lParam
// 0. A press on the thumb takes the mouse and drags it (TrackStandardScrollBar). A disabled bar
// sends nothing.
void PressStandardScrollBar(HWND hwnd, int which, POINT screen);
// While a standard bar's thumb is dragged, the window's WM_MOUSEMOVE (client coordinates) sends
// SB_THUMBTRACK when the position it stands for changes, WM_LBUTTONUP sends SB_THUMBPOSITION and
// SB_ENDSCROLL, and WM_CAPTURECHANGED to another window ends the drag. False when no thumb is
// dragged.
bool TrackStandardScrollBar(HWND hwnd, UINT message, LPARAM lParam);

}  // namespace orv::platform::win::internal
