#pragma once
// The window fixture for what runtime windows paint: repainting on demand and reading pixels from
// the top-level surface.
#include "platform/gdi/gdi_types.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_relations.h"
#include "tests/gui/windows/window_fixture.h"

namespace orv::gui {

namespace win = platform::win;

class WindowPaintTest : public test::WindowFixture {
 protected:
    static void Repaint(const CQuonWnd& window) {
        win::InvalidateRect(window.GetSafeHwnd(), nullptr, 1);
        win::UpdateWindow(window.GetSafeHwnd());
    }

    // The colour at window coordinates of a top-level window; CLR_INVALID outside its surface.
    static win::COLORREF WindowPixel(const CQuonWnd& window, int x, int y) {
        return TopPixel(window.GetSafeHwnd(), x, y);
    }

    // The colour at client coordinates of the window, read from its top-level surface.
    static win::COLORREF ClientPixel(const CQuonWnd& window, int x, int y) {
        win::POINT p{x, y};
        win::ClientToScreen(window.GetSafeHwnd(), &p);
        win::HWND top = win::GetAncestor(window.GetSafeHwnd(), win::GA_ROOT);
        win::RECT r{};
        win::GetWindowRect(top, &r);
        return TopPixel(top, p.x - r.left, p.y - r.top);
    }

 private:
    static win::COLORREF TopPixel(win::HWND top, int x, int y) {
        auto surface = win::GetWindowSurface(top);
        if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return win::CLR_INVALID;
        const std::uint32_t v = surface->At(x, y);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    }
};

}  // namespace orv::gui
