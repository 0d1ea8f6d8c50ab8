#pragma once
// The window procedures of the drop-down list and of the list it drops, which the class registry
// registers with their system classes. Internal to platform/win.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
