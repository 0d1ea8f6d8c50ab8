#pragma once
// The screen's size: 1920 x 1080 headless, a real display's desktop while a presenter shows the
// windows on it. Internal to platform/win.
namespace orv::platform::win::internal {

// Makes the screen that size: the screen metrics (SM_CXSCREEN, SM_CYSCREEN and the maximised
// sizes), the work area and the desktop window's rectangle follow. Call without the state's mutex.
void SetScreenSize(int width, int height);

}  // namespace orv::platform::win::internal
