/*
 * Builds a picture of the screen by painting top-level windows over a flat background, lowest
 * first, so that a higher window overwrites or blends with what is already there. ComposeScreen
 * cuts the requested area to the desktop and passes each child of the desktop to DrawWindow, which
 * decides whether the window shows, works out its shape in window coordinates and copies its
 * pixels row by row. The state's mutex is held for the whole composition.
 */
#include "platform/win/painting/screen_image.h"

#include <algorithm>
#include <mutex>

#include "platform/gdi/internal/rect_set.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::RectList;
using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// A surface pixel (0x00RRGGBB) of a COLORREF (0x00BBGGRR).
std::uint32_t PixelOf(COLORREF colour) {
    // Red and blue change places: pure red, 0x000000FF as a COLORREF, becomes 0x00FF0000.
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

std::uint32_t Blend(std::uint32_t over, std::uint32_t under, unsigned alpha) {
    std::uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned top = (over >> shift) & 0xFF, bottom = (under >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 is 38300 / 255 =
        // 150.2, giving 150. Alpha 0 gives exactly the lower value and 255 exactly the upper.
        result |= static_cast<std::uint32_t>((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

// Draws the top-level window onto the screen image, whose top-left pixel is at `origin`.
void DrawWindow(State& state, const Window& window, Surface& screen, POINT origin) {
    if (!(window.style & WS_VISIBLE) || (window.style & WS_MINIMIZE) || window.surface == nullptr) return;
    const bool layered = (window.exStyle & WS_EX_LAYERED) != 0;
    if (layered && !window.layeredSet) return;
    const unsigned alpha = layered && (window.layeredFlags & LWA_ALPHA) ? window.layeredAlpha : 255;
    const bool keyed = layered && (window.layeredFlags & LWA_COLORKEY);
    const std::uint32_t key = PixelOf(window.layeredKey);
    const RECT& rect = window.rect;
    // Region rectangles are in window coordinates too, so the two sets can be intersected without
    // an offset.
    RectList shape{RECT{0, 0, RectWidth(rect), RectHeight(rect)}};
    if (window.windowRegion != nullptr) {
        auto found = state.regions.find(window.windowRegion);
        if (found != state.regions.end())
            shape = internal::CombineRects(shape, found->second.rects, internal::SetOperation::kAnd);
    }
    const Surface& pixels = *window.surface;
    for (const RECT& part : shape) {
        // The part in window coordinates, cut to the surface and to the screen image.
        const LONG left = std::max<LONG>({part.left, 0, origin.x - rect.left});
        // With origin.y 100 and rect.top 40, rows 0 to 59 lie above the image; row 60 is the first
        // drawn and lands in image row 60 + 40 - 100 = 0.
        const LONG top = std::max<LONG>({part.top, 0, origin.y - rect.top});
        const LONG right = std::min<LONG>({part.right, pixels.width, origin.x + screen.width - rect.left});
        const LONG bottom = std::min<LONG>({part.bottom, pixels.height, origin.y + screen.height - rect.top});
        for (LONG y = top; y < bottom; ++y) {
            std::uint32_t* row = screen.Row(y + rect.top - origin.y);
            for (LONG x = left; x < right; ++x) {
                const std::uint32_t over = pixels.At(x, y) & 0xFFFFFF;
                // Tested before blending, so a key-coloured pixel leaves what lies below untouched
                // at any alpha.
                if (keyed && over == key) continue;
                std::uint32_t& under = row[x + rect.left - origin.x];
                under = alpha == 255 ? over : Blend(over, under, alpha);
            }
        }
    }
}

}  // namespace

Surface ComposeScreen(const RECT& area) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const RECT& screenRect = state.desktop->rect;
    const RECT cut{std::max(area.left, screenRect.left), std::max(area.top, screenRect.top),
                   std::min(area.right, screenRect.right), std::min(area.bottom, screenRect.bottom)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) return Surface{};
    Surface screen(RectWidth(cut), RectHeight(cut), PixelOf(kDesktopColour));
    const std::vector<Window*>& windows = state.desktop->children;
    // The children are kept topmost first, hence the reverse walk.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        DrawWindow(state, **it, screen, POINT{cut.left, cut.top});
    return screen;
}

}  // namespace orv::platform::win
