#pragma once
// DefWindowProc's answers to the paint messages. Internal to platform/win; call without the mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// WM_PAINT: BeginPaint and EndPaint (the update region is validated). WM_ERASEBKGND: the client
// area filled with the class's background brush, 1; 0 without one. WM_NCPAINT: the classic frame
// (edges in the 3D colours, the caption band in the active or inactive caption colour), 0.
LRESULT DefaultPaintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
