#pragma once
// The thickness of a window's non-client parts and the screen's size. Internal to platform/win.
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

// The screen's size: 1920 x 1080 headless, a real display's desktop while a presenter shows the
// windows on it. Makes the screen that size: the screen metrics (SM_CXSCREEN, SM_CYSCREEN and the
// maximised sizes), the work area and the desktop window's rectangle follow. Call without the
// state's mutex.
void SetScreenSize(int width, int height);

}  // namespace orv::platform::win::internal
