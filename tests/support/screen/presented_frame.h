#pragma once
// Reads what a window shows: the frames presented to it put on its pixel surface, then one pixel of
// its client area (0x00RRGGBB), or the whole surface for a screenshot. No command reads a DX
// window's pixels; tests of the scene renderer look through this probe.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "tests/support/screen/surface_png.h"

namespace orv::test {

inline constexpr std::uint32_t kNoPixel = 0xDEADBEEF;

// The pixel at (x, y) of the window's client area as last presented.
inline std::uint32_t PresentedPixel(platform::win::HWND window, int x, int y) {
    std::shared_ptr<const platform::win::Surface> surface = platform::win::GetWindowSurface(window);
    if (surface == nullptr) return kNoPixel;
    platform::win::RECT frame{};
    platform::win::POINT origin{0, 0};
    if (!platform::win::GetWindowRect(window, &frame) || !platform::win::ClientToScreen(window, &origin))
        return kNoPixel;
    const int sx = static_cast<int>(origin.x - frame.left) + x;
    const int sy = static_cast<int>(origin.y - frame.top) + y;
    if (sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) return kNoPixel;
    return surface->At(sx, sy) & 0xFFFFFFu;
}

// Writes the window's surface as a PNG into the test's build folder.
inline bool SavePresentedFrame(platform::win::HWND window, const std::string& name) {
    std::shared_ptr<const platform::win::Surface> surface = platform::win::GetWindowSurface(window);
    return surface != nullptr && WriteSurfacePng(*surface, ScreenshotPath(name));
}

}  // namespace orv::test
