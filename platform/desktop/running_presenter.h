#pragma once
// The process's one presenter, as the window system's display ports and the clipboard's port reach
// it: they are plain functions (platform/win/messages/display_ports.h,
// platform/clipboard/desktop_sharing.h), so the presenter that runs is kept here. It is made and
// ended on the thread that starts it, and reached from that thread only; on every other thread the
// ports find none, and only whether one runs shows there (a person drives the windows).
#include "platform/clipboard/desktop_sharing.h"
#include "platform/win/messages/display_ports.h"

namespace orv::platform::desktop {

class Presenter;

// Starts the process's presenter on the calling thread (Presenter::Start). False when it cannot
// start (one line on standard error says why); true, changing nothing, when one runs already.
bool StartPresenter();

// Stops the presenter (its real windows, input and cursors, and SDL's video closed), for the
// runtime's end and for tests that start and stop it. Nothing on another thread than the one that
// started it, or when none runs.
void StopPresenter();

// The running presenter, on the thread that started it; null on every other thread and while none
// runs. The one way to it.
Presenter* RunningPresenter();

// The display ports of the running presenter: its idle shows the changes, its input takes the
// real keyboard and mouse, a person drives the windows, and what stops showing leaves the display
// at once.
win::DisplayPorts PresenterPorts();

// The clipboard's port of the running presenter: the desktop's clipboard (desktop_clipboard.h),
// which the runtime's start installs with ShareWithDesktop.
clipboard::DesktopClipboard DesktopClipboardPort();

}  // namespace orv::platform::desktop
