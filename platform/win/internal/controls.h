#pragma once
// The window procedures of the system's control classes, which the class registry registers with
// the system's classes. Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

LRESULT ScrollBarProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
