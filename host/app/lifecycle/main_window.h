#pragma once
// The hidden main window of a build without the window layer.
#include "platform/mfc/wnd.h"

namespace orv::host {

// The hidden main window of a build without the window layer: a frame window of the class
// library, a hidden, frameless, topmost popup of size 0 by 0. Null when it cannot be made.
platform::mfc::CWnd* CreatePlainMainWindow();

}  // namespace orv::host
