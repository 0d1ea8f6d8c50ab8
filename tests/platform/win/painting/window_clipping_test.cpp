// Clipping between windows: WS_CLIPCHILDREN keeps a window's drawing off its visible children, and
// WS_CLIPSIBLINGS keeps a window's drawing (and its descendants') off the visible siblings stacked
// above it; a parent's repaint leaves clipped children alone.
#include <gtest/gtest.h>

#include <map>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_text.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::window_tests {
namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

enum class Drawer { ParentClient, ParentWindow, Lower, Upper, LowerChild };

struct ClipCase {
    const char* name;
    DWORD parentStyle;
    DWORD lowerStyle;
    DWORD upperStyle;
    bool upperShaped;  // the upper window keeps only its left 50 pixels (its region)
    Drawer drawer;
    // What shows after the drawer filled everything it may in red, at a point of the upper window
    // only, of the overlap, of the lower window only and of the parent only: R red, B the upper's
    // blue, G the lower's green, K the parent's grey.
    const char* expected;
};

class WindowClippingTest : public WindowTest {};

TEST_F(WindowClippingTest, DrawingKeepsOffTheWindowsItsStylesSay) {
    const DWORD none = 0;
    const ClipCase cases[] = {
        {"parent without clipping", none, none, WS_VISIBLE, false, Drawer::ParentClient, "RRRR"},
        {"parent clips children", WS_CLIPCHILDREN, none, WS_VISIBLE, false, Drawer::ParentClient, "BBGR"},
        {"parent window DC clips children", WS_CLIPCHILDREN, none, WS_VISIBLE, false, Drawer::ParentWindow, "BBGR"},
        {"lower without clipping", none, none, WS_VISIBLE, false, Drawer::Lower, "BRRK"},
        {"lower clips siblings", none, WS_CLIPSIBLINGS, WS_VISIBLE, false, Drawer::Lower, "BBRK"},
        {"hidden sibling does not clip", none, WS_CLIPSIBLINGS, 0, false, Drawer::Lower, "KRRK"},
        {"shaped sibling clips by its region", none, WS_CLIPSIBLINGS, WS_VISIBLE, true, Drawer::Lower, "BRRK"},
        {"top sibling has none above it", none, WS_CLIPSIBLINGS, WS_VISIBLE | WS_CLIPSIBLINGS, false, Drawer::Upper,
         "RRGK"},
        {"descendant of a clipping window", none, WS_CLIPSIBLINGS, WS_VISIBLE, false, Drawer::LowerChild, "BBRK"},
    };
    // Parent client points: upper only, overlap, lower only, parent only.
    const POINT probes[4] = {{30, 30}, {100, 80}, {150, 120}, {250, 150}};
    const std::map<char, COLORREF> colours{{'R', kRed}, {'B', kBlue}, {'G', kGreen}, {'K', kGrey}};
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | c.parentStyle, nullptr, 0, RECT{0, 0, 320, 220});
        // Children are stacked in the order made, the first on top.
        HWND upper = Make(WS_CHILD | c.upperStyle, parent, 0, RECT{20, 20, 120, 100});
        HWND lower = Make(WS_CHILD | WS_VISIBLE | c.lowerStyle, parent, 0, RECT{80, 60, 180, 140});
        HWND lowerChild = Make(WS_CHILD | WS_VISIBLE, lower, 0, RECT{0, 0, 100, 80});
        if (c.upperShaped) SetWindowRgn(upper, CreateRectRgn(0, 0, 50, 80), 0);
        ValidateRect(nullptr, nullptr);
        // The parent grey everywhere, then the lower window green and the upper one blue, each with a
        // device context free of clipping styles.
        const std::pair<HWND, COLORREF> layers[3] = {{parent, kGrey}, {lower, kGreen}, {upper, kBlue}};
        for (const auto& [hwnd, colour] : layers) {
            const LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
            SetWindowLongPtr(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
            if (style & WS_VISIBLE) {
                HDC dc = GetDC(hwnd);
                FillAll(dc, colour);
                ReleaseDC(hwnd, dc);
            }
            SetWindowLongPtr(hwnd, GWL_STYLE, style);
        }
        HDC dc = nullptr;
        HWND drawer = parent;
        switch (c.drawer) {
            case Drawer::ParentClient:
                dc = GetDC(parent);
                break;
            case Drawer::ParentWindow:
                dc = GetWindowDC(parent);
                break;
            case Drawer::Lower:
                drawer = lower;
                dc = GetDC(lower);
                break;
            case Drawer::Upper:
                drawer = upper;
                dc = GetDC(upper);
                break;
            case Drawer::LowerChild:
                drawer = lowerChild;
                dc = GetDC(lowerChild);
                break;
        }
        ASSERT_NE(dc, nullptr);
        FillAll(dc, kRed);
        ReleaseDC(drawer, dc);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ClientPixel(parent, probes[i].x, probes[i].y), colours.at(c.expected[i])) << "probe " << i;
        DestroyWindow(parent);
    }
}

TEST_F(WindowClippingTest, ParentRepaintLeavesClippedChildrenAlone) {
    for (const bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "with WS_CLIPCHILDREN" : "without");
        HWND parent =
            Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0), nullptr, 0, RECT{0, 0, 240, 160});
        HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 0, RECT{20, 20, 100, 80});
        COLORREF parentColour = kGrey;
        SetHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_ERASEBKGND) return std::nullopt;
            FillAll(reinterpret_cast<HDC>(wParam), hwnd == child ? kBlue : parentColour);
            return 1;
        });
        UpdateWindow(parent);
        EXPECT_EQ(ClientPixel(child, 10, 10), kBlue);
        parentColour = kRed;
        ClearLog();
        InvalidateRect(parent, nullptr, 1);
        UpdateWindow(parent);
        EXPECT_EQ(ClientPixel(parent, 5, 5), kRed);
        EXPECT_EQ(ClientPixel(child, 10, 10), kBlue);
        // Without clipping the parent painted over the child, which was invalidated with it and
        // painted again afterwards.
        const std::vector<UINT> childMessages = MessagesOf(child);
        EXPECT_EQ(childMessages.empty(), clip);
        SetHook(nullptr);
        DestroyWindow(parent);
    }
}

TEST_F(WindowClippingTest, ClippedChildrenPicture) {
    HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 260, 180});
    HWND upper = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, 0, RECT{20, 20, 130, 100});
    HWND lower = Make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, 0, RECT{80, 60, 200, 140});
    SetWindowText(parent, "Clipped children");
    SetHook([&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_ERASEBKGND) return std::nullopt;
        FillAll(reinterpret_cast<HDC>(wParam), hwnd == upper ? kBlue : hwnd == lower ? kGreen : kGrey);
        return 1;
    });
    UpdateWindow(parent);
    // The parent and the lower window draw a red cross over everything they may draw on.
    for (HWND hwnd : {parent, lower}) {
        HDC dc = GetDC(hwnd);
        HBRUSH red = CreateSolidBrush(kRed);
        for (int i = -200; i < 300; i += 2) {
            RECT dot{i, i, i + 6, i + 6}, back{i, 200 - i, i + 6, 206 - i};
            FillRect(dc, &dot, red);
            FillRect(dc, &back, red);
        }
        DeleteObject(red);
        ReleaseDC(hwnd, dc);
    }
    EXPECT_EQ(ClientPixel(upper, 70, 50), kBlue);  // overlap: the upper window stays whole
    SetHook(nullptr);
    auto surface = GetWindowSurface(parent);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("clipped_children.png")));
}

}  // namespace
}  // namespace orv::platform::win::window_tests
