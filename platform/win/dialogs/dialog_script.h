#pragma once
#include <functional>

#include "platform/win/win_types.h"

// The common dialogs without a display. Each dialog, as it opens, writes one line to standard
// error ("[Dialog] kind=... title=\"...\""). A modal dialog then takes the next queued script: with
// none it ends at once as Cancel; with one it makes its window and controls, runs the script with
// its window (the script drives it through injected typing and clicks and runs the messages they
// make), and ends as Cancel when the script returns without having ended it. The modeless find and
// replace box takes no script: it stays until it is closed.
namespace orv::platform::win {

using DialogScript = std::function<void(HWND dialog)>;

// Queues a script for the next modal dialog (tests).
void QueueDialogScript(DialogScript script);
// Drops every queued script (tests).
void ClearDialogScripts();

// The control of a common dialog by its ID; null when the window is no common dialog or has no
// control of that ID.
HWND GetDlgItem(HWND dialog, int id);

}  // namespace orv::platform::win
