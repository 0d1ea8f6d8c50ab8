#pragma once
// The desktop's own clipboard as the window system's clipboard shares its text
// (platform/clipboard/desktop_sharing.h): SDL's clipboard, on X11 the CLIPBOARD selection, which
// SDL hands to other programs as it reads the display's events (whenever the message pump idles).
// Only on the thread that started the presenter; elsewhere, and before it started, there is no
// desktop. Images stay in the private store.
#include "platform/clipboard/desktop_sharing.h"

namespace orv::platform::desktop {

// The port the runtime's start installs with ShareWithDesktop once the presenter runs.
clipboard::DesktopClipboard DesktopClipboardPort();

}  // namespace orv::platform::desktop
