#pragma once
// The top-level windows as a presenter needs them to mirror the screen onto a real display: where
// each one is, whether the screen shows it, its caption text and icon, its place in the stacking
// order, its layered settings, its window region, whether it covers the screen as a full-screen
// window, and its pixel version. The version rises whenever the window's pixels may have changed:
// painting into it or into a child (each window device context, when it is made and when it is
// released), a frame presented to it or to a child (client_frames.h), and a change of its size.
// The pixels themselves are copied with CopyWindowPixels (painting.h).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_types.h"

namespace orv::platform::win {

struct ScreenWindow {
    HWND hwnd = nullptr;
    RECT rect{};  // screen coordinates
    // What the screen image shows (screen_image.h): visible, not minimised, drawn into at least
    // once, and, when layered, with its attributes set.
    bool shown = false;
    std::string title;     // the window's text, Latin-1
    HICON icon = nullptr;  // the big icon, else the small one, else its class's; null for none
    bool topmost = false;  // in the band of topmost windows (WS_EX_TOPMOST), above every other
    bool layered = false;  // WS_EX_LAYERED, with the attributes last set (layered_window.h)
    bool layeredSet = false;
    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;
    // The window region (window_region.h) when it has one: the parts of the window the screen
    // shows, window coordinates.
    bool hasRegion = false;
    std::vector<RECT> region;
    bool fullScreen = false;  // a topmost popup window that covers the whole screen
    std::uint64_t pixelVersion = 0;
};

// Whether the screen shows some of the window: shown, with a non-empty rectangle.
inline bool ShowsOnScreen(const ScreenWindow& shot) {
    return shot.shown && shot.rect.right > shot.rect.left && shot.rect.bottom > shot.rect.top;
}

// Whether the screen shows some of the window `hwnd` in the snapshot `shots`; false when the
// window is not in it (gone from the window system).
inline bool ShowsOnScreen(const std::vector<ScreenWindow>& shots, HWND hwnd) {
    const auto shot =
        std::find_if(shots.begin(), shots.end(), [hwnd](const ScreenWindow& s) { return s.hwnd == hwnd; });
    return shot != shots.end() && ShowsOnScreen(*shot);
}

// Every top-level window, from the top of the stacking order down.
std::vector<ScreenWindow> SnapshotScreenWindows();

}  // namespace orv::platform::win
