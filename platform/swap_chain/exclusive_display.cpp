/*
 * Switches the display to a requested mode and fits one window to it, then undoes both. The first
 * Take for a window records the display setting and the window's style, topmost state and
 * rectangle; later calls for the same window change mode but leave that record alone. GiveBack
 * works from the record, and runs by itself when another window takes over or the object is
 * destroyed.
 */
#include "platform/swap_chain/exclusive_display.h"

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::swap_chain {

namespace {

bool IsChild(win::LONG_PTR style) { return (style & win::WS_CHILD) != 0; }

}  // namespace

void ExclusiveDisplay::Take(win::HWND window, win::DWORD width, win::DWORD height, win::DWORD bits) {
    // This comes before the null and validity checks, so a Take with null or a dead window still
    // releases the one held.
    if (held_ && window != window_) GiveBack();
    if (window == nullptr || win::IsWindow(window) == 0) return;
    if (!held_) {
        held_ = true;
        window_ = window;
        win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &before_);
        style_ = win::GetWindowLongPtr(window, win::GWL_STYLE);
        topmost_ = (win::GetWindowLongPtr(window, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST) != 0;
        win::GetWindowRect(window, &place_);
        // GetWindowRect gives screen coordinates, but SetWindowPos places a child relative to its
        // parent's client area. With the parent's client origin at (100, 50), a child at screen
        // (110, 70) is stored as (10, 20).
        if (IsChild(style_)) {
            win::POINT corners[2] = {{place_.left, place_.top}, {place_.right, place_.bottom}};
            win::MapWindowPoints(nullptr, win::GetParent(window), corners, 2);
            place_ = win::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        }
    }
    // A display already in that setting is left alone.
    win::DisplaySettings mode{};
    win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &mode);
    if (mode.pelsWidth != width || mode.pelsHeight != height || mode.bitsPerPel != bits) {
        mode.pelsWidth = width;
        mode.pelsHeight = height;
        mode.bitsPerPel = bits;
        // The flag is only raised here and not lowered when a later mode already matches, so one
        // switch is enough for GiveBack to restore the first setting.
        if (win::ChangeDisplaySettings(&mode, win::CDS_FULLSCREEN) == win::DISP_CHANGE_SUCCESSFUL) changed_ = true;
    }
    if (IsChild(style_)) {
        // A child window stays inside its parent: it only takes the mode's size there.
        win::SetWindowPos(window, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height),
                          win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        return;
    }
    // Built from the recorded style rather than the window's present one, so repeated calls give
    // the same result. SWP_FRAMECHANGED below makes the new style take effect on the frame.
    const win::DWORD frameless =
        (static_cast<win::DWORD>(style_) & ~(win::WS_CAPTION | win::WS_THICKFRAME)) | win::WS_POPUP;
    win::SetWindowLongPtr(window, win::GWL_STYLE, static_cast<win::LONG_PTR>(frameless));
    win::SetWindowPos(window, win::HWND_TOPMOST, 0, 0, static_cast<int>(width), static_cast<int>(height),
                      win::SWP_FRAMECHANGED | win::SWP_NOACTIVATE);
}

void ExclusiveDisplay::GiveBack() {
    if (!held_) return;
    // Cleared before the calls below, so that a nested GiveBack would find nothing held.
    held_ = false;
    if (changed_) win::ChangeDisplaySettings(&before_, 0);
    changed_ = false;
    // The display was restored above even if the window is gone by now; only the window's own part
    // is skipped.
    if (win::IsWindow(window_) == 0) return;
    const int x = place_.left, y = place_.top, w = RectWidth(place_), h = RectHeight(place_);
    if (IsChild(style_)) {
        win::SetWindowPos(window_, nullptr, x, y, w, h, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
        return;
    }
    // The style goes back before the size, so that the frame is recalculated with the old borders
    // in place.
    win::SetWindowLongPtr(window_, win::GWL_STYLE, style_);
    win::SetWindowPos(window_, topmost_ ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, x, y, w, h,
                      win::SWP_FRAMECHANGED | win::SWP_NOACTIVATE);
}

}  // namespace orv::platform::swap_chain
