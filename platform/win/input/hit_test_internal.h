#pragma once
// DefWindowProc's answer to WM_NCHITTEST. Internal to platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Which part of the window lies under the screen point: HTNOWHERE outside it, HTCLIENT in the
// client area, the sizing edges and corners of a sizing frame, the caption's system-menu icon and
// buttons, the caption, else HTBORDER.
LRESULT DefaultHitTest(HWND hwnd, POINT screen);

}  // namespace orv::platform::win::internal
