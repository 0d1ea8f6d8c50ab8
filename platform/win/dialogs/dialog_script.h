#pragma once
// The common dialogs. Each dialog, as it opens, writes one line to standard error ("[Dialog]
// kind=... title=\"...\""). A modal dialog then takes the next queued script: with one it makes its
// window and controls, runs the script with its window (the script drives it through injected
// typing and clicks and runs the messages they make), and ends as Cancel when the script returns
// without having ended it. With none, a person at the display answers it: the window opens centred
// on its owner and the calling thread's messages run until it ends (Return presses the default
// button, Escape Cancel); without a display it ends at once as Cancel. The modeless find and
// replace box takes no script: it stays until it is closed.
#include <functional>

#include "platform/win/win_types.h"

namespace orv::platform::win {

using DialogScript = std::function<void(HWND dialog)>;

// Queues a script for the next modal dialog (tests).
void QueueDialogScript(DialogScript script);
// Drops every queued script (tests).
void ClearDialogScripts();

// The control of a common dialog by its ID; null when the window is no common dialog or has no
// control of that ID.
HWND GetDlgItem(HWND dialog, int id);

// Return and Escape for a common dialog or message box: a key-down of either for the dialog or one
// of its controls presses the push button that has the focus or the default button (Return), or
// Cancel (Escape), and is taken (nonzero); every other message is left to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

}  // namespace orv::platform::win
