#pragma once
// Exclusive full screen on the window system, for a Direct3D 9 device and a DXGI swap chain alike:
// the display is switched to the mode, and the device window becomes a topmost popup over the whole
// screen; given back, the display's setting from before returns and the window gets its style, its
// band, its place and its size back. The window system then shows the device window as any
// full-screen window (the desktop presenter covers the real display with it: in the mode where the
// display lists it, else scaled between black bars).
#include "platform/win/system/display_settings.h"
#include "platform/win/win_types.h"

namespace orv::platform::swap_chain {

class ExclusiveDisplay {
 public:
    ExclusiveDisplay() = default;
    ExclusiveDisplay(const ExclusiveDisplay&) = delete;
    ExclusiveDisplay& operator=(const ExclusiveDisplay&) = delete;
    ~ExclusiveDisplay() { GiveBack(); }

    // Takes the display for `window` in a `width` x `height` mode of `bits` per pixel (the one
    // taken before for another window is given back first; the same window only changes mode).
    void Take(win::HWND window, win::DWORD width, win::DWORD height, win::DWORD bits);
    // Gives the display and the window back; nothing when none is held.
    void GiveBack();

 private:
    bool held_ = false;
    win::HWND window_ = nullptr;
    win::DisplaySettings before_{};  // the display's setting before it was taken
    bool changed_ = false;           // the display was switched (it was in another setting)
    win::LONG_PTR style_ = 0;
    bool topmost_ = false;
    win::RECT place_{};  // the window's rectangle before, in its parent's client area for a child
};

}  // namespace orv::platform::swap_chain
