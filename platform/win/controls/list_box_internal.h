#pragma once
// The list box's window procedure, which the class registry registers with its system class.
// Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

LRESULT ListBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
