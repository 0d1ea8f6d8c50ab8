#pragma once
// DefWindowProc's keeping of window texts. Internal to platform/win; call without the state's mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Stores the text (null: empty) as the window's text.
void StoreWindowText(HWND hwnd, const char* text);

// The default answer to WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
LRESULT DefaultTextMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace orv::platform::win::internal
