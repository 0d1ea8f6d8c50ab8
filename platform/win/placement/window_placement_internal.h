#pragma once
// Placing a window from another thread than its own. Internal to platform/win; call without the
// state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// SetWindowPos on the window's own thread.
BOOL SetWindowPosOnOwnerThread(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);

}  // namespace orv::platform::win::internal
