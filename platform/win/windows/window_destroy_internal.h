#pragma once
// The end of a window's destruction. Internal to platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Sends WM_NCDESTROY to the window's descendants and then to the window (children before parents)
// and removes them all.
void FinishDestruction(HWND hwnd);

}  // namespace orv::platform::win::internal
