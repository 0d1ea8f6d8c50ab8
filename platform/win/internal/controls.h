#pragma once
// The window procedures of the system's control classes, which the class registry registers with
// the system's classes. Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The standard scroll bars of a window with WS_HSCROLL or WS_VSCROLL, beside its client area
// (`client` in window coordinates), painted into its window DC.
void PaintStandardScrollBars(HWND hwnd, HDC dc, const RECT& client);
// A left press on a standard bar (SB_HORZ or SB_VERT) at a screen point: the window gets the
// request of the part pressed (an arrow a line, the track a page; the thumb is not dragged), then
// SB_ENDSCROLL, with lParam 0. A disabled bar sends nothing.
void PressStandardScrollBar(HWND hwnd, int which, POINT screen);

}  // namespace orv::platform::win::internal
