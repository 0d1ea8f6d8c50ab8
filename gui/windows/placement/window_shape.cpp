#include "gui/windows/placement/window_shape.h"

#include "gui/windows/core/theme_functions.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/placement/window_frame.h"
#include "gui/windows/placement/window_geometry.h"
#include "gui/windows/window_ports.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/layered_window.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The union of the runs of non-black pixels, row by row, with the image's top-left pixel at
// (left, top).
win::HRGN RegionOfPixels(const ImagePixels& pixels, int left, int top) {
    win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint32_t* row = pixels.colours.data() + static_cast<std::size_t>(y) * pixels.width;
        for (int x = 0; x < pixels.width;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width && row[x] != 0) ++x;
            win::HRGN run = win::CreateRectRgn(left + start, top + y, left + x, top + y + 1);
            win::CombineRgn(region, region, run, win::RGN_OR);
            win::DeleteObject(run);
        }
    }
    return region;
}

}  // namespace

void SetWindowShapeImage(CQuonWnd& window, WinImage* image) {
    if (image == nullptr) {
        ClearWindowShape(window);
        return;
    }
    const ImagePixels pixels = GetWindowPorts().readImagePixels(image);
    // Locked first: the lock takes the sizing frame away, which would leave the client area larger
    // than the image if it came after the sizing.
    SetWindowSizingAllowed(window, 0);
    SetWindowWidth(window, pixels.width, true);
    SetWindowHeight(window, pixels.height, true);
    window.flags |= kWindowFrameless;
    window.moreFlags |= kWindowShaped;
    const bool wholeCopy = pixels.width > 0 && pixels.height > 0 &&
                           pixels.colours.size() == static_cast<std::size_t>(pixels.width) * pixels.height;
    if (!wholeCopy) return;  // without the pixel copy the region stays as it was
    // The client area's place in window coordinates.
    const FrameWidths frame = GetFrameWidths(window);
    win::SetWindowRgn(window.GetSafeHwnd(), RegionOfPixels(pixels, frame.left, frame.top), true);
}

void SetWindowTransparent(CQuonWnd& window, bool on) {
    if (Themes().SetLayeredWindowAttributes == nullptr) return;
    if (on) {
        window.ModifyStyleEx(0, win::WS_EX_LAYERED);
        SetWindowTransparentLevel(window, 128);
    } else {
        window.ModifyStyleEx(win::WS_EX_LAYERED, 0);
    }
}

bool GetWindowTransparent(const CQuonWnd& window) { return (window.GetExStyle() & win::WS_EX_LAYERED) != 0; }

void SetWindowTransparentLevel(CQuonWnd& window, std::int32_t level) {
    if (!GetWindowTransparent(window)) return;
    window.transparencyLevel = static_cast<std::int16_t>(level);
    if (auto apply = Themes().SetLayeredWindowAttributes)
        apply(window.GetSafeHwnd(), 0, static_cast<std::uint8_t>(level), win::LWA_ALPHA);
}

std::int32_t GetWindowTransparentLevel(const CQuonWnd& window) {
    return GetWindowTransparent(window) ? window.transparencyLevel : 0;
}

}  // namespace orv::gui
