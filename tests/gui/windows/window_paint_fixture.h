#pragma once
// A fixture for what runtime windows paint: windows made from a creation record and shown, repainted
// on demand, and their pixels read from the top-level surface.
#include <gtest/gtest.h>

#include "gui/windows/creation_defaults.h"
#include "gui/windows/quon_wnd.h"
#include "gui/windows/window_creation.h"
#include "gui/windows/window_kill.h"
#include "gui/windows/window_list.h"
#include "host/app/host_state.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/invalidation.h"
#include "platform/win/painting.h"
#include "platform/win/window_coordinates.h"
#include "platform/win/window_placement.h"
#include "platform/win/window_relations.h"
#include "platform/win/window_show_state.h"
#include "platform/win/window_styles.h"

namespace orv::gui {

namespace win = platform::win;

class WindowPaintTest : public ::testing::Test {
 protected:
    void SetUp() override {
        ResetCreationDefaults();
        host::CreateCallbackSlot();
    }
    void TearDown() override {
        for (std::uintptr_t handle : TopLevelHandles())
            if (CQuonWnd* window = WindowFromHandle(handle)) KillQuonWindow(window);
        host::FreeCallbackSlot();
        ResetCreationDefaults();
    }

    static CQuonWnd* Make(int x, int y, int width, int height, CQuonWnd* parent = nullptr) {
        WindowCreationRecord record{};
        record.x = x;
        record.y = y;
        record.width = width;
        record.height = height;
        record.parent = parent != nullptr ? parent->Handle() : 0;
        CQuonWnd* window = CreateQuonWindow(&record);
        if (window != nullptr) win::ShowWindow(window->GetSafeHwnd(), win::SW_SHOW);
        return window;
    }

    static void Repaint(const CQuonWnd& window) {
        win::InvalidateRect(window.GetSafeHwnd(), nullptr, 1);
        win::UpdateWindow(window.GetSafeHwnd());
    }

    // The colour at client coordinates of the window, read from its top-level surface.
    static win::COLORREF ClientPixel(const CQuonWnd& window, int x, int y) {
        win::POINT p{x, y};
        win::ClientToScreen(window.GetSafeHwnd(), &p);
        win::HWND top = window.GetSafeHwnd();
        while (win::GetParent(top) != nullptr) top = win::GetParent(top);
        win::RECT r{};
        win::GetWindowRect(top, &r);
        auto surface = win::GetWindowSurface(top);
        const int sx = p.x - r.left, sy = p.y - r.top;
        if (!surface || sx < 0 || sy < 0 || sx >= surface->width || sy >= surface->height) return win::CLR_INVALID;
        const std::uint32_t v = surface->At(sx, sy);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    }

    // The colour at window coordinates of a top-level window.
    static win::COLORREF WindowPixel(const CQuonWnd& window, int x, int y) {
        auto surface = win::GetWindowSurface(window.GetSafeHwnd());
        if (!surface || x < 0 || y < 0 || x >= surface->width || y >= surface->height) return win::CLR_INVALID;
        const std::uint32_t v = surface->At(x, y);
        return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    }
};

}  // namespace orv::gui
