#pragma once
// The thickness of a window's non-client parts. Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// How far the window rectangle reaches beyond the client rectangle on each side (all >= 0) for a
// window of these styles: the frame, edge, caption and menu bar as AdjustWindowRectEx counts them,
// plus the scroll bars that WS_VSCROLL and WS_HSCROLL show.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu);

// The thickness of the outer frame alone (sizing frame, dialog frame, border or none), which a
// maximised window pushes beyond the area it fills.
POINT OuterFrameThickness(DWORD style, DWORD exStyle);

// The whole screen, and the screen less the task bar, in screen coordinates.
RECT ScreenArea();
RECT WorkArea();

}  // namespace orv::platform::win::internal
