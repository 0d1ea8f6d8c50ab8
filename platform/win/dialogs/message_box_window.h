#pragma once
// The message box as a window, for a person at a display: its icon at the top left, its text beside
// the icon (lines broken at each '\n' and between words where a line is wider than the box allows),
// its buttons in a row centred below, the first of them the default one with the focus. Return
// presses the push button that has the focus; Escape and the close button answer Cancel in a box
// with a Cancel button and OK in a box with OK alone, and do nothing in the others. The box opens
// centred on its owner, or on the screen without one.
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Where the parts of a box of that text and type (MB_* buttons and icon) lie, in client
// coordinates.
struct MessageBoxLayout {
    SIZE client{};
    RECT icon{};  // empty without an icon
    RECT text{};  // every line lies inside
    int buttonCount = 0;
    int buttonIds[3]{};  // IDOK, IDCANCEL, ... from the left
    RECT buttons[3]{};
};
MessageBoxLayout LayOutMessageBox(const char* text, unsigned type);

// Shows the box, owned by `owner` and topmost with MB_TOPMOST, and runs the calling thread's
// messages until one of its buttons answers it: that button's ID. The owner (with MB_TASKMODAL
// every top-level window of the calling thread) is disabled meanwhile. 0 when the window cannot be
// made.
int RunMessageBoxWindow(HWND owner, const char* text, const char* caption, unsigned type);

}  // namespace orv::platform::win
