/*
 * Checks the geometry that links a window's outer rectangle, its client area and the screen. It
 * starts with fixed metrics and the insets AdjustWindowRectEx adds, then uses those insets to
 * predict the client areas of real windows and the WM_SIZE and WM_MOVE messages they log. The
 * later tests map points between windows and the screen, at ordinary positions and at the ends of
 * the LONG range, where results stop instead of wrapping. Tests that inspect messages clear the
 * fixture's log just before the step they measure, so earlier traffic does not count.
 */
#include "platform/win/placement/window_coordinates.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

class WindowCoordinatesTest : public window_tests::WindowTest {};

// No window is made, so this and the next test do without the fixture.
TEST(SystemMetricsTest, AdjustWindowRectExAddsFrameCaptionEdgeAndMenu) {
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT insets;  // how far the window reaches beyond the client rectangle on each side
    };
    // The top inset is frame plus caption plus menu: 4 + 19 = 23 for an overlapped window and 23 +
    // 19 = 42 with a menu. A fixed caption has a 3-pixel frame, giving 22, and the tool window's
    // caption is 16 high, giving 19. Edges add up, so a client edge of 2 inside a border of 1
    // gives 3.
    const Case cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, 0, {4, 23, 4, 4}},
        {"overlapped window with menu", WS_OVERLAPPEDWINDOW, 0, 1, {4, 42, 4, 4}},
        {"fixed caption", WS_CAPTION | WS_SYSMENU, 0, 0, {3, 22, 3, 3}},
        {"tool window caption", WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 0, {3, 19, 3, 3}},
        {"bare popup", WS_POPUP, 0, 0, {0, 0, 0, 0}},
        {"border alone", WS_POPUP | WS_BORDER, 0, 0, {1, 1, 1, 1}},
        {"dialog frame without caption", WS_POPUP | WS_DLGFRAME, 0, 0, {3, 3, 3, 3}},
        {"modal dialog frame", WS_POPUP, WS_EX_DLGMODALFRAME, 0, {3, 3, 3, 3}},
        {"sizing frame wins over modal frame", WS_POPUP | WS_THICKFRAME, WS_EX_DLGMODALFRAME, 0, {4, 4, 4, 4}},
        {"client edge on a child", WS_CHILD, WS_EX_CLIENTEDGE, 0, {2, 2, 2, 2}},
        {"client edge inside a border", WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, 0, {3, 3, 3, 3}},
        {"scroll bars are not counted", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The starting rectangle is away from zero so that each edge can be measured outward from
        // it. The first case turns it into 96, 177, 304, 404.
        RECT rect{100, 200, 300, 400};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
        EXPECT_EQ(100 - rect.left, c.insets.left);
        EXPECT_EQ(200 - rect.top, c.insets.top);
        EXPECT_EQ(rect.right - 300, c.insets.right);
        EXPECT_EQ(rect.bottom - 400, c.insets.bottom);
    }
    SetLastError(0);
    EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_POPUP, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SystemMetricsTest, FrameSizesAgreeWithTheScreenAndWorkArea) {
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
    // An unknown metric gives 0 rather than failing, at both negative and large indexes.
    EXPECT_EQ(GetSystemMetrics(-1), 0);
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.left, 0);
    EXPECT_EQ(work.top, 0);
    EXPECT_EQ(work.right, 1920);
    // The work area gives up 40 rows at the bottom, leaving 1040.
    EXPECT_EQ(work.bottom, 1080 - 40);
    // A maximised sizable window covers the work area with its sizing frame beyond each edge, and
    // the smallest tracking height is a caption between two sizing frames.
    EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), work.right + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(GetSystemMetrics(SM_CYMAXIMIZED), work.bottom + 2 * GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(GetSystemMetrics(SM_CYMINTRACK), GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME));
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, &work, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
}

// Reaches the client area by two routes that must agree: the size and origin the window reports,
// and its placed rectangle shrunk by the insets.
TEST_F(WindowCoordinatesTest, ClientAreaIsTheWindowLessWhatAdjustWindowRectExAdds) {
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
        bool child;
    };
    const Case cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, false},
        {"popup", WS_POPUP, 0, false},
        {"popup with border", WS_POPUP | WS_BORDER, 0, false},
        {"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, false},
        {"tool window", WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, false},
        {"child with client edge", WS_CHILD, WS_EX_CLIENTEDGE, true},
        {"child with caption", WS_CHILD | WS_CAPTION, 0, true},
    };
    // The border puts this parent's client origin at 51, 61 rather than at its corner, so a child
    // measured from the wrong one is noticed.
    HWND parent = Make(WS_POPUP | WS_BORDER, nullptr, 0, RECT{50, 60, 850, 660});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT placed{100, 120, 400, 320};
        ClearLog();
        HWND hwnd = Make(c.style, c.child ? parent : nullptr, c.exStyle, placed);
        ASSERT_NE(hwnd, nullptr);
        RECT expected = placed;  // the window rectangle, shrunk by what AdjustWindowRectEx adds
        RECT grown{0, 0, 0, 0};
        // Growing an empty rectangle yields the bare insets, negative at left and top. The style
        // is read back from the window, so bits that creation adds are counted too.
        AdjustWindowRectEx(&grown, static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)), 0, c.exStyle);
        // Subtracting moves each edge inward. For the overlapped case the insets are -4, -23, 4,
        // 4, so 100, 120, 400, 320 becomes 104, 143, 396, 316 and the client area is 292 by 173.
        expected.left -= grown.left;
        expected.top -= grown.top;
        expected.right -= grown.right;
        expected.bottom -= grown.bottom;

        // Starts at -1 so that a call which writes nothing cannot pass the zero checks below.
        RECT client{-1, -1, -1, -1};
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(client.left, 0);
        EXPECT_EQ(client.top, 0);
        EXPECT_EQ(client.right, expected.right - expected.left);
        EXPECT_EQ(client.bottom, expected.bottom - expected.top);

        POINT origin{0, 0};
        ASSERT_TRUE(ClientToScreen(hwnd, &origin));
        // Stays at zero for a top-level window, whose placed rectangle is already in screen
        // coordinates.
        POINT parentOrigin{0, 0};
        if (c.child) ClientToScreen(parent, &parentOrigin);
        EXPECT_EQ(origin.x, parentOrigin.x + expected.left);
        EXPECT_EQ(origin.y, parentOrigin.y + expected.top);

        // Creation reports the client size and the client origin in the parent's coordinates.
        for (const LoggedMessage& m : Logged()) {
            if (m.hwnd != hwnd) continue;
            if (m.message == WM_SIZE) {
                EXPECT_EQ(m.lParam,
                          MAKELPARAM(static_cast<unsigned>(client.right), static_cast<unsigned>(client.bottom)));
            }
            if (m.message == WM_MOVE) {
                // The parent's origin is not added here, unlike in the screen check above, because
                // WM_MOVE gives a child's position relative to its parent's client area.
                EXPECT_EQ(m.lParam,
                          MAKELPARAM(static_cast<unsigned>(expected.left), static_cast<unsigned>(expected.top)));
            }
        }
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowCoordinatesTest, ScrollBarsAndMenuBarTakeFromTheClientArea) {
    // The vertical bar costs width and the horizontal bar costs height. AdjustWindowRectEx leaves
    // both out, so a caller sizing a window with scroll bars has to add them itself.
    HWND scrolled = Make(WS_POPUP | WS_VSCROLL | WS_HSCROLL, nullptr, 0, RECT{0, 0, 200, 100});
    RECT client{};
    GetClientRect(scrolled, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));

    // For a window that is not a child this parameter is a menu handle; for a child it would be an
    // identifier. The made-up non-null value is enough for a menu bar's height to be taken.
    HWND withMenu = CreateWindowEx(0, window_tests::kLoggingClass, "", WS_POPUP, 0, 0, 200, 100, nullptr,
                                   reinterpret_cast<HMENU>(std::intptr_t{0x1234}), nullptr, nullptr);
    ASSERT_NE(withMenu, nullptr);
    GetClientRect(withMenu, &client);
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYMENU));
    DestroyWindow(withMenu);

    // The frame needs 4 pixels on each side, so the width would be 5 - 8 = -3; it stops at 0
    // instead.
    HWND tiny = Make(WS_OVERLAPPEDWINDOW, nullptr, 0, RECT{0, 0, 5, 5});
    GetClientRect(tiny, &client);
    EXPECT_EQ(client.right, 0) << "a window smaller than its frame has an empty client area";
    EXPECT_EQ(client.bottom, 0);
}

TEST_F(WindowCoordinatesTest, StyleChangeMovesTheClientAreaAtTheNextFrameChange) {
    HWND hwnd = Make(WS_POPUP, nullptr, 0, RECT{10, 20, 210, 120});
    SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION));
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200) << "the old frame stays until SWP_FRAMECHANGED";
    ClearLog();
    // The position and size arguments are ignored under these flags, so the call does nothing but
    // recompute the frame for the style written above.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED));
    GetClientRect(hwnd, &client);
    // The caption style brings a 3-pixel frame on each side, leaving 194 of the 200 columns.
    EXPECT_EQ(client.right, 200 - 2 * 3);
    // The height loses the same frame and a 19-pixel caption: 100 - 6 - 19 = 75.
    EXPECT_EQ(client.bottom, 100 - 2 * 3 - 19);
    // Size and move are reported although the outer rectangle did not change, because the client
    // area did. They follow the position pair, size first.
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
    for (const LoggedMessage& m : Logged()) {
        if (m.message == WM_SIZE) {
            EXPECT_EQ(m.lParam, MAKELPARAM(194, 75));
        }
        if (m.message == WM_MOVE) {
            // The client origin in screen terms: 10 + 3 across and 20 + 3 + 19 down.
            EXPECT_EQ(m.lParam, MAKELPARAM(13, 42));
        }
    }
    // A frame change that leaves the client area where it is says nothing about size or place.
    ClearLog();
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
}

TEST_F(WindowCoordinatesTest, PointsMapBetweenWindowsAndTheScreen) {
    HWND parent = Make(WS_POPUP | WS_BORDER, nullptr, 0, RECT{100, 200, 600, 700});  // client at 101, 201
    HWND a = Make(WS_CHILD, parent, 0, RECT{10, 20, 50, 60});                        // client at 111, 221
    // Its own border counts as well as the parent's: 100 + 1 + 30 + 1 = 132 and 200 + 1 + 5 + 1 =
    // 207.
    HWND b = Make(WS_CHILD | WS_BORDER, parent, 0, RECT{30, 5, 90, 95});             // client at 132, 207

    POINT points[2] = {{0, 0}, {5, -5}};
    // Each point moves by the difference of the two client origins, -21 across and 14 down, so 5,
    // -5 becomes -16, 9.
    const int offset = MapWindowPoints(a, b, points, 2);
    EXPECT_EQ(points[0].x, 111 - 132);
    EXPECT_EQ(points[0].y, 221 - 207);
    EXPECT_EQ(points[1].x, 5 + 111 - 132);
    // The return value packs the horizontal shift in the low word and the vertical one in the high
    // word. The cast to short restores the sign: -21 is held as 0xFFEB.
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(static_cast<unsigned>(offset)))), 111 - 132);
    EXPECT_EQ(static_cast<short>(HIWORD(static_cast<std::uintptr_t>(static_cast<unsigned>(offset)))), 221 - 207);

    POINT p{0, 0};
    // A null window stands for the screen, so this gives the client origin of b, and
    // ScreenToClient then has to undo it exactly.
    MapWindowPoints(b, nullptr, &p, 1);
    EXPECT_EQ(p.x, 132);
    EXPECT_EQ(p.y, 207);
    ASSERT_TRUE(ScreenToClient(b, &p));
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

// A point near the ends of the coordinate range, moved to or from a window's client area, stays at
// the end it passes instead of wrapping round to the other (a program may give any point).
TEST_F(WindowCoordinatesTest, PointsPastTheRangeStayAtItsEnds) {
    constexpr LONG kLeast = std::numeric_limits<LONG>::min();
    constexpr LONG kMost = std::numeric_limits<LONG>::max();
    // A bare popup has no frame, so its client origin is its corner at -32000, 500. Mapping to the
    // screen adds those numbers and mapping to the client area subtracts them.
    HWND far = Make(WS_POPUP, nullptr, 0, RECT{-32000, 500, -31800, 600});  // a minimised window's place
    struct Case {
        const char* what;
        BOOL (*map)(HWND, POINT*);
        POINT in;
        POINT out;
    };
    // In each case one axis stops at an end while the other moves normally, which shows that the
    // axes are limited separately. In the first, x would be 32000 below the least value and stays
    // there, while y goes from 10 to 510 above it.
    const Case cases[] = {
        {"to the screen, past the low end", ClientToScreen, {kLeast, kLeast + 10}, {kLeast, kLeast + 510}},
        {"to the screen, past the high end", ClientToScreen, {kMost, kMost - 10}, {kMost - 32000, kMost}},
        {"to the client, past the high end", ScreenToClient, {kMost, kMost - 10}, {kMost, kMost - 510}},
        {"to the client, past the low end", ScreenToClient, {kLeast, kLeast}, {kLeast + 32000, kLeast}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        POINT p = c.in;
        ASSERT_TRUE(c.map(far, &p));
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
    // MapWindowPoints has to keep the same limits. Here both axes pass an end, x the low one and y
    // the high one.
    POINT points[1] = {{kLeast, kMost}};
    MapWindowPoints(far, nullptr, points, 1);
    EXPECT_EQ(points[0].x, kLeast);
    EXPECT_EQ(points[0].y, kMost);
}

// A child of a window placed near an end of the range reaches past it in screen terms: its screen
// rectangle and client origin stop at that end instead of wrapping round to the other.
TEST_F(WindowCoordinatesTest, ChildrenOfWindowsNearTheRangesEndsStopAtThem) {
    constexpr LONG kLeast = std::numeric_limits<LONG>::min();
    constexpr LONG kMost = std::numeric_limits<LONG>::max();
    struct Case {
        const char* what;
        RECT parent;
        RECT child;  // in the parent's client coordinates
        RECT screen;
    };
    // In the first case the child's left edge is 250 - 300 = -50 from the greatest value, but its
    // right edge would be 50 past it and stops there. In the second only the bottom edge, at 50,
    // is inside the range, so the other three meet at the least value and the width becomes zero.
    const Case cases[] = {
        {"past the high end",
         {kMost - 300, kMost - 300, kMost - 100, kMost - 100},
         {250, 150, 350, 450},
         {kMost - 50, kMost - 150, kMost, kMost}},
        {"past the low end",
         {kLeast, kLeast, kLeast + 200, kLeast + 200},
         {-350, -150, -250, 50},
         {kLeast, kLeast, kLeast, kLeast + 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND parent = Make(WS_POPUP, nullptr, 0, c.parent);
        ASSERT_NE(parent, nullptr);
        HWND child = Make(WS_CHILD, parent, 0, c.child);
        ASSERT_NE(child, nullptr);
        RECT rect{};
        ASSERT_TRUE(GetWindowRect(child, &rect));
        EXPECT_EQ(rect.left, c.screen.left);
        EXPECT_EQ(rect.top, c.screen.top);
        EXPECT_EQ(rect.right, c.screen.right);
        EXPECT_EQ(rect.bottom, c.screen.bottom);
        POINT origin{0, 0};
        ASSERT_TRUE(ClientToScreen(child, &origin));
        // The child has no frame, so its client origin is the corner of its window rectangle and
        // must stop at the same end.
        EXPECT_EQ(origin.x, c.screen.left);
        EXPECT_EQ(origin.y, c.screen.top);
    }
}

TEST_F(WindowCoordinatesTest, StaleAndMadeUpHandlesFailWithoutTouchingThePoints) {
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    const HWND madeUp = reinterpret_cast<HWND>(std::intptr_t{0x7654321});
    // Three kinds of bad handle: one that was valid until its window was destroyed, one never
    // handed out, and null. The cast gives the list a single element type.
    for (HWND bad : {gone, madeUp, static_cast<HWND>(nullptr)}) {
        // Recognisable values, so that a failed call which still wrote to its output shows up
        // below.
        POINT p{7, 8};
        RECT r{1, 2, 3, 4};
        SetLastError(0);
        EXPECT_FALSE(ClientToScreen(bad, &p));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_FALSE(ScreenToClient(bad, &p));
        EXPECT_FALSE(GetClientRect(bad, &r));
        EXPECT_EQ(p.x, 7);
        EXPECT_EQ(r.right, 3);
        // Null is left out because MapWindowPoints takes it to mean the screen, which is a valid
        // argument.
        if (bad != nullptr) {
            // A return of 0 can also mean that two origins coincide, so only the last error,
            // cleared beforehand, tells a failure from a zero shift.
            SetLastError(0);
            EXPECT_EQ(MapWindowPoints(bad, nullptr, &p, 1), 0);
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
            EXPECT_EQ(p.x, 7);
        }
    }
}

}  // namespace
}  // namespace orv::platform::win
