#pragma once
// What the system's controls share: telling the parent (WM_COMMAND with the control's ID) and the
// pieces of the classic look they paint with (edges, faces, labels).
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/win/input/input_messages.h"  // the virtual keys the controls answer
#include "platform/win/win_types.h"

namespace orv::platform::win {

// The control's ID (GWLP_ID), the low word of what it tells its parent.
UINT ControlId(HWND control);

// Sends WM_COMMAND (the ID in the low word of wParam, the code in the high word, the control in
// lParam) to the control's parent. The parent may destroy the control meanwhile: callers touch
// nothing of it afterwards unless they look it up again.
void NotifyParent(HWND control, WORD code);

// The window's text (WM_GETTEXT).
std::string ControlText(HWND control);

namespace look {

void Fill(HDC dc, const RECT& rect, int colour);
// The classic two-pixel edges: raised (light top-left, dark bottom-right) or sunken.
void RaisedEdge(HDC dc, const RECT& rect);
void SunkenEdge(HDC dc, const RECT& rect);
// A text in the GUI font: left-aligned at x or centred in the area's width, centred in its height;
// a disabled text is embossed in grey.
void Label(HDC dc, const std::string& text, const RECT& area, bool centred, bool enabled, int colour = -1);
// A small solid triangle pointing down, centred in the rectangle.
void DownArrow(HDC dc, const RECT& rect, bool enabled);

}  // namespace look

}  // namespace orv::platform::win
