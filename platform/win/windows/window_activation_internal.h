#pragma once
// Moving the activation and the focus when windows are shown, hidden or destroyed. Internal to
// platform/win; call without the state's mutex.
#include "platform/win/messages/window_messages.h"

namespace orv::platform::win::internal {

// Makes `hwnd` (a top-level window, or null for none) the active window with the messages listed
// in window_activation.h; `how` is what WM_ACTIVATE tells the window (WA_ACTIVE, or WA_CLICKACTIVE
// for a mouse click). Returns the previously active window.
HWND ActivateWindow(HWND hwnd, WORD how = WA_ACTIVE);

// When `leaving` is the active window: activates the next candidate (see window_activation.h), or
// none.
void ActivateOtherWindow(HWND leaving);

// When the focus is in `hwnd` or one of its descendants: gives it to the window's parent (for a
// child window) or drops it.
void MoveFocusOutOf(HWND hwnd);

}  // namespace orv::platform::win::internal
