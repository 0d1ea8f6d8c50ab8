// Paint messages from update regions, window device contexts on the top-level surface, and the
// default frame and background painting.
#include "platform/win/painting/painting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::window_tests {
namespace {

// Both test colours differ only in which end channel is full, so a pixel read back with red and
// blue swapped shows up as the wrong one of the two.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

class PaintingTest : public WindowTest {
 protected:
    // Answers WM_ERASEBKGND by filling the client area with a colour, and WM_PAINT by filling
    // everything with another inside BeginPaint (so only the update region changes).
    static void PaintInColours(COLORREF erase, COLORREF paint) {
        // The colours are captured by value because the hook runs later, when messages arrive,
        // long after this call has returned.
        SetHook([=](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_ERASEBKGND) {
                HBRUSH brush = CreateSolidBrush(erase);
                // Larger than the windows painted here, so clipping in the device context alone
                // decides which pixels change.
                RECT all{0, 0, 2000, 2000};
                FillRect(reinterpret_cast<HDC>(wParam), &all, brush);
                DeleteObject(brush);
                // A nonzero result says the background is erased, so BeginPaint does not report it
                // as still to be done.
                return 1;
            }
            if (message == WM_PAINT) {
                PAINTSTRUCT ps{};
                // BeginPaint clips the device context to the update region and validates that
                // region. Without it the window would stay invalid and WM_PAINT would keep coming.
                HDC dc = BeginPaint(hwnd, &ps);
                HBRUSH brush = CreateSolidBrush(paint);
                RECT all{0, 0, 2000, 2000};
                FillRect(dc, &all, brush);
                DeleteObject(brush);
                EndPaint(hwnd, &ps);
                return 0;
            }
            return std::nullopt;
        });
    }
};

TEST_F(PaintingTest, UpdateWindowPaintsFrameBackgroundAndClientInOrder) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 10, 210, 160});
    // Drops the messages of the window's creation, so the log compared below holds only what
    // UpdateWindow causes.
    ClearLog();
    ASSERT_TRUE(UpdateWindow(hwnd));
    // WM_PAINT comes first because the other two are sent from inside its handling, while the
    // default procedure begins the paint.
    const std::vector<UINT> expected{WM_PAINT, WM_NCPAINT, WM_ERASEBKGND};
    EXPECT_EQ(MessagesOf(hwnd), expected);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, 0));
    ClearLog();
    UpdateWindow(hwnd);  // nothing left to paint
    EXPECT_TRUE(MessagesOf(hwnd).empty());
    // The default frame: the caption band in a caption colour.
    auto surface = GetWindowSurface(hwnd);
    ASSERT_TRUE(surface);
    // Surface coordinates count from the window's own corner, not the screen's: the window stands
    // at 10, 10, yet the row is just the frame thickness plus 4, which lands in the caption band.
    const std::uint32_t at = surface->At(40, GetSystemMetrics(SM_CYFRAME) + 4);
    // A surface pixel holds red in bits 16 to 23 and blue in the lowest byte, the reverse of a
    // COLORREF, so the channels are taken apart and put together again. For example 0x112233
    // becomes RGB(0x11, 0x22, 0x33).
    const COLORREF caption = RGB(at >> 16 & 0xFF, at >> 8 & 0xFF, at & 0xFF);
    // Either caption colour will do, as the test does not settle whether the window is active.
    EXPECT_TRUE(caption == GetSysColor(COLOR_ACTIVECAPTION) || caption == GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(PaintingTest, PaintingReachesOnlyTheUpdateRegion) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 150});
    // Erasing and painting in the same blue gives the whole client area a known colour before the
    // partial update.
    PaintInColours(kBlue, kBlue);
    UpdateWindow(hwnd);
    EXPECT_EQ(ClientPixel(hwnd, 5, 5), kBlue);
    // From here WM_PAINT fills with red, so red marks exactly what the second paint reached.
    PaintInColours(kBlue, kRed);
    RECT part{10, 10, 20, 20};
    // The last argument asks for no erasing, so the new red can come only from the WM_PAINT
    // branch.
    InvalidateRect(hwnd, &part, 0);
    UpdateWindow(hwnd);
    EXPECT_EQ(ClientPixel(hwnd, 10, 10), kRed);
    EXPECT_EQ(ClientPixel(hwnd, 19, 19), kRed);
    // The right and bottom edges of the rectangle are exclusive: 10 to 19 are repainted, 20 is
    // not. Together with 9, 15 this checks both sides of the boundary.
    EXPECT_EQ(ClientPixel(hwnd, 20, 20), kBlue);
    EXPECT_EQ(ClientPixel(hwnd, 9, 15), kBlue);
}

TEST_F(PaintingTest, MessageLoopSynthesisesPaintAfterPostedMessages) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 100, 100});
    // The window already needs painting when this is posted. WM_PAINT is made up only once the
    // queue has no posted message left, so WM_USER has to come out first.
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    EXPECT_EQ(msg.hwnd, hwnd);
    DispatchMessage(&msg);  // the default procedure validates
    // An empty queue proves the dispatch validated the window; a window still invalid would yield
    // another WM_PAINT here.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(PaintingTest, ChildPaintsItsPartOfTheTopLevelSurfaceInsideItsParent) {
    HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 150});
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 0, RECT{150, 20, 250, 60});  // runs past the parent
    PaintInColours(kRed, kRed);
    UpdateWindow(parent);
    PaintInColours(kBlue, kBlue);
    // The child's whole client area, 100 by 40, which lies at 150, 20 to 250, 60 in the parent.
    RECT all{0, 0, 100, 40};
    InvalidateRect(child, &all, 1);
    UpdateWindow(child);
    EXPECT_EQ(ClientPixel(child, 0, 0), kBlue);
    // One pixel left of the child, and in the next line one pixel below it: both must keep the
    // parent's red.
    EXPECT_EQ(ClientPixel(parent, 149, 20), kRed);
    EXPECT_EQ(ClientPixel(parent, 150, 60), kRed);
    // Past the parent's client area nothing is drawn: the frame stays.
    RECT client{};
    GetClientRect(parent, &client);
    // The right edge is exclusive, so this x is the first column outside the parent's client area,
    // in its frame, though still within the child's rectangle.
    POINT edge{client.right, 30};
    ClientToScreen(parent, &edge);
    HDC dc = GetDC(child);
    POINT inChild = edge;
    ScreenToClient(child, &inChild);
    // GetPixel gives CLR_INVALID for a point outside the clipping. The column to its left is the
    // last one inside the parent, so it must still be readable.
    EXPECT_EQ(GetPixel(dc, inChild.x, inChild.y), CLR_INVALID);
    EXPECT_NE(GetPixel(dc, inChild.x - 1, inChild.y), CLR_INVALID);
    ReleaseDC(child, dc);
}

// A top-level window that shrinks to no width or no height still gives a device context (over
// nothing), and one of its size again when it grows back; the surface's kept pixels are copied only
// where there are rows and columns on both sides.
TEST_F(PaintingTest, AWindowOfNoWidthOrHeightPaintsOnNothing) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 100, 50});
    // Each empty size is followed by the full one or by another empty one, so growing back from
    // nothing and going from no height to no size at all are both covered. A popup without a
    // border has a client area as large as the window.
    const struct { int width, height; } sizes[] = {{100, 50}, {0, 50}, {100, 50}, {100, 0}, {0, 0}, {100, 50}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER));
        HDC dc = GetDC(hwnd);
        ASSERT_NE(dc, nullptr);
        // Checked in both directions: an empty window must have no readable pixel, and a window
        // grown back must have one at 0, 0 again.
        EXPECT_EQ(GetPixel(dc, 0, 0) == CLR_INVALID, size.width == 0 || size.height == 0);
        ReleaseDC(hwnd, dc);
    }
}

TEST_F(PaintingTest, WhatAChildUncoversOfItsParentIsPaintedAgain) {
    // The child lies at 10, 10 - 60, 40 of the parent's client area; with a region, only its rows
    // 10 to 30 show (the parent's rows 20 to 40).
    struct Case {
        const char* change;
        bool region;
        std::function<void(HWND child)> make;
        POINT uncovered;  // a point of the parent's client area the child covered before
    };
    const Case cases[] = {
        {"moved",
         false,
         [](HWND child) { SetWindowPos(child, nullptr, 100, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {20, 20}},
        {"shrunk",
         false,
         [](HWND child) { SetWindowPos(child, nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER); },
         {50, 35}},
        {"hidden", false, [](HWND child) { ShowWindow(child, SW_HIDE); }, {20, 20}},
        {"destroyed", false, [](HWND child) { DestroyWindow(child); }, {20, 20}},
        // Moved down by 20: its rectangle still covers the point, its region no longer does.
        {"moved with a region",
         true,
         [](HWND child) { SetWindowPos(child, nullptr, 10, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {20, 35}},
        {"given a smaller region",
         true,
         [](HWND child) { SetWindowRgn(child, CreateRectRgn(0, 10, 50, 20), 1); },
         {20, 35}},
    };
    // Each change runs without and with a menu bar. The bar takes a row above the client area and
    // so shifts the client origin within the window; uncovered areas must be worked out with that
    // shift.
    for (const Case& c : cases)
        for (bool menu : {false, true}) {
            // With WS_CLIPCHILDREN the parent's erasing leaves out the child. Without it the
            // oversized red fill would run over the child's pixels too.
            HWND parent =
                Make(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, RECT{0, 0, 200, 150});
            if (menu) {
                HMENU bar = CreateMenu();
                AppendMenu(bar, MF_STRING, 1, "File");
                SetMenu(parent, bar);
            }
            HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 0, RECT{10, 10, 60, 40});
            // The region is in the child's own coordinates. SetWindowRgn takes ownership of it, so
            // it is not deleted here.
            if (c.region) SetWindowRgn(child, CreateRectRgn(0, 10, 50, 30), 1);
            // Set only now because it needs the parent's handle to choose between red for the
            // parent and blue for the child.
            SetHook([parent](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
                if (message != WM_ERASEBKGND) return std::nullopt;
                HBRUSH brush = CreateSolidBrush(hwnd == parent ? kRed : kBlue);
                RECT all{0, 0, 2000, 2000};
                FillRect(reinterpret_cast<HDC>(wParam), &all, brush);
                DeleteObject(brush);
                return 1;
            });
            PumpPendingMessages();
            // The point must show the child first, or finding it red afterwards would prove
            // nothing.
            ASSERT_EQ(ClientPixel(parent, c.uncovered.x, c.uncovered.y), kBlue) << c.change;
            c.make(child);
            PumpPendingMessages();
            // For the plain move, the child goes from 10, 10 to 100, 60 and uncovers 20, 20. For
            // the move with a region, its visible rows go from 20 to 40 down to 40 to 60, so row
            // 35 is uncovered although the rectangle, now rows 30 to 60, still holds it.
            EXPECT_EQ(ClientPixel(parent, c.uncovered.x, c.uncovered.y), kRed) << c.change << (menu ? ", menu" : "");
            // The hidden and destroyed cases leave no child to look at. In the others 5, 12 is
            // still visible: the shrunk child is 30 by 20, and the smaller region keeps rows 10 to
            // 20.
            if (IsWindow(child) && IsWindowVisible(child)) {
                EXPECT_EQ(ClientPixel(child, 5, 12), kBlue) << c.change << ": the child painted where it lies";
            }
            // Takes the child with it, so the next round starts with neither window on the screen.
            DestroyWindow(parent);
        }
}

TEST_F(PaintingTest, PaintedWindowScreenshot) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 240, 160});
    HWND child = Make(WS_CHILD | WS_VISIBLE, hwnd, 0, RECT{20, 20, 120, 80});
    PaintInColours(RGB(240, 240, 230), RGB(240, 240, 230));
    UpdateWindow(hwnd);
    HDC dc = GetDC(child);
    HBRUSH brush = CreateSolidBrush(RGB(70, 130, 180));
    SelectObject(dc, brush);
    Ellipse(dc, 0, 0, 100, 60);
    // The brush has to be out of the device context before it is deleted, as GDI does not delete a
    // selected object; a stock brush takes its place.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    ReleaseDC(child, dc);
    // The child has no surface of its own: the ellipse drawn through its device context is found
    // on the top-level window's.
    auto surface = GetWindowSurface(hwnd);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("painted_window.png")));
}

}  // namespace
}  // namespace orv::platform::win::window_tests
