// The scroll bar control: its range, page and position rules, and the requests that injected
// clicks and thumb drags send to its parent.

#include "platform/win/controls/scroll_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock/engine_clock.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

// A request the parent got: the scroll message, the request, the position it carries.
struct Request {
    UINT message;
    WORD request;
    WORD position;
    bool operator==(const Request&) const = default;
};

// Google Test finds this through the namespace of Request, so it must stay there; a failure then
// prints a request such as {V 5 104} instead of its raw bytes.
void PrintTo(const Request& r, std::ostream* out) {
    *out << "{" << (r.message == WM_VSCROLL ? "V" : "H") << " " << r.request << " " << r.position << "}";
}

// The parent logs what the bars send and moves nothing in answer, so the tests can see that a bar
// leaves its own position alone. Bars are set up with SetUp(bar, ...), clicked or dragged at
// screen points from OnScreen, and judged by what Requests finds in the log.
class ScrollBarTest : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        platform::clock::UseTestClock(1000);
        parent = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{100, 100, 400, 400});
    }
    void TearDown() override {
        ReleaseCapture();
        WindowTest::TearDown();
    }

    // A scroll bar control in the parent at that client rectangle.
    HWND MakeBar(DWORD style, RECT rect) {
        HWND bar = CreateWindowEx(0, kScrollBarClass, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // Range, page and position go in one call, so the position is limited by the new range and not
    // by the one the bar held before.
    void SetUp(HWND bar, int min, int max, UINT page, int position) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, min, max, page, position, 0};
        SetScrollInfo(bar, SB_CTL, &info, 1);
    }
    // The scroll requests the parent got from `bar` since the log was cleared.
    std::vector<Request> Requests(HWND bar) const {
        // Keeps the order of arrival. A scroll message from another bar is not filtered out but
        // fails the lParam check, so a request sent in the wrong bar's name cannot pass unseen.
        std::vector<Request> requests;
        for (const LoggedMessage& m : Logged())
            if (m.hwnd == parent && (m.message == WM_VSCROLL || m.message == WM_HSCROLL)) {
                EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(bar)) << "lParam names the control";
                requests.push_back(Request{m.message, LOWORD(m.wParam), HIWORD(m.wParam)});
            }
        return requests;
    }
    POINT OnScreen(HWND bar, int x, int y) const {
        POINT point{x, y};
        ClientToScreen(bar, &point);
        return point;
    }
    static void Click(POINT at) {
        platform::clock::AdvanceTestClock(kDoubleClickMs + 1);
        InjectClick(at.x, at.y);
        PumpPendingMessages();
    }

    HWND parent = nullptr;
};

TEST_F(ScrollBarTest, ThePositionStaysInTheRangeLessThePage) {
    HWND bar = MakeBar(SBS_VERT, RECT{0, 0, 16, 200});
    // Neither value is a valid answer here, so the checks for 0 prove that the call wrote both.
    int min = -1, max = -1;
    ASSERT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0) << "a new control has the range 0 to 0";
    EXPECT_EQ(max, 0);
    // With a page, the highest position is max - page + 1: for 0 to 100 and a page of 10 that is
    // 91, so 100 is pulled back and 91 stays. A page of 50 on the range 0 to 9 is cut to the 10
    // positions there are, which leaves 0 as the only position. An inverted range, 10 to 5, is
    // stored as given and the position rests at its minimum, 10.
    struct Case {
        int min, max;
        UINT page;
        int asked, kept;
        UINT pageKept;
    } cases[] = {
        {100, 200, 0, 150, 150, 0}, {100, 200, 0, 250, 200, 0}, {100, 200, 0, 50, 100, 0},  {0, 100, 10, 100, 91, 10},
        {0, 100, 10, 91, 91, 10},   {0, 9, 50, 5, 0, 10},       {-50, -10, 0, -60, -50, 0}, {10, 5, 0, 7, 10, 0},
    };
    for (const Case& c : cases) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.asked, 0};
        // SetScrollInfo answers with the position after limiting, whereas SetScrollPos further
        // down answers with the one before the call.
        EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, 1), c.kept) << c.min << ".." << c.max << " page " << c.page;
        SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &read));
        EXPECT_EQ(read.nMin, c.min);
        EXPECT_EQ(read.nMax, c.max);
        EXPECT_EQ(read.nPage, c.pageKept) << "the page is at most the range's size";
        EXPECT_EQ(read.nPos, c.kept);
        EXPECT_EQ(read.nTrackPos, c.kept) << "no drag: the track position is the position";
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.kept);
    }
    SetUp(bar, 0, 100, 0, 40);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 70, 1), 40) << "the previous position";
    // The request for 500 returns the old 70 and is limited to 100; the range 0 to 60 then pulls
    // that 100 down to 60.
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 500, 1), 70);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);
    ASSERT_TRUE(SetScrollRange(bar, SB_CTL, 0, 60, 1));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 60) << "a smaller range takes the position with it";
}

TEST_F(ScrollBarTest, CallsOnOtherWindowsOrWithBadArgumentsFail) {
    HWND bar = MakeBar(0, RECT{0, 0, 200, 16});
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 5, 0};
    struct Case {
        const char* what;
        HWND hwnd;
        const SCROLLINFO* info;
        DWORD error;
    } cases[] = {
        {"a window that is no scroll bar", parent, &info, ERROR_NO_SCROLLBARS},
        {"a window that does not exist", reinterpret_cast<HWND>(0x7FFF0000), &info, ERROR_INVALID_WINDOW_HANDLE},
        {"no record", bar, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        // A return of 0 is also a valid position, so the error code is what shows the failure;
        // clearing it first keeps the previous case's code from passing for this one.
        SetLastError(0);
        EXPECT_EQ(SetScrollInfo(c.hwnd, SB_CTL, c.info, 0), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    SetLastError(0);
    // Both ends fit an int, but the distance between them, 4,000,000,000, is more than the largest
    // int.
    EXPECT_FALSE(SetScrollRange(bar, SB_CTL, -2000000000, 2000000000, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_SCROLLBAR_RANGE);
    SetLastError(0);
    EXPECT_EQ(SetScrollPos(bar, 7, 1, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << "an unknown bar";
}

TEST_F(ScrollBarTest, ClicksOnTheArrowsAndTheTrackAskTheParentOnceEach) {
    HWND vertical = MakeBar(SBS_VERT, RECT{0, 0, 16, 200});
    HWND horizontal = MakeBar(SBS_HORZ, RECT{20, 0, 220, 16});
    SetUp(vertical, 0, 100, 0, 50);
    SetUp(horizontal, 0, 100, 0, 50);
    // The thumb (16 long) stands in the middle of the 168-pixel track, at 16 + 76.
    struct Case {
        const char* where;
        HWND bar;
        POINT at;  // client coordinates of the bar
        Request request;
    } cases[] = {
        {"up arrow", vertical, {8, 3}, {WM_VSCROLL, SB_LINEUP, 0}},
        {"down arrow", vertical, {8, 195}, {WM_VSCROLL, SB_LINEDOWN, 0}},
        {"track above the thumb", vertical, {8, 40}, {WM_VSCROLL, SB_PAGEUP, 0}},
        {"track below the thumb", vertical, {8, 150}, {WM_VSCROLL, SB_PAGEDOWN, 0}},
        {"left arrow", horizontal, {2, 8}, {WM_HSCROLL, SB_LINELEFT, 0}},
        {"right arrow", horizontal, {190, 8}, {WM_HSCROLL, SB_LINERIGHT, 0}},
        {"track right of the thumb", horizontal, {150, 8}, {WM_HSCROLL, SB_PAGERIGHT, 0}},
    };
    for (const Case& c : cases) {
        ClearLog();
        Click(OnScreen(c.bar, c.at.x, c.at.y));
        // A click gives two requests in the same message, the action on the press and SB_ENDSCROLL
        // on the release. Both carry position 0, since only the thumb requests carry one. The
        // message tells the bars apart by direction, because SB_LINEUP and SB_LINELEFT are the
        // same number.
        const std::vector<Request> expected{c.request, Request{c.request.message, SB_ENDSCROLL, 0}};
        EXPECT_EQ(Requests(c.bar), expected) << c.where;
        EXPECT_EQ(GetScrollPos(c.bar, SB_CTL), 50) << "the parent moves the position, not the control";
        EXPECT_EQ(GetCapture(), nullptr) << c.where;
    }
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksAndTheReleaseGivesThePosition) {
    HWND bar = MakeBar(SBS_VERT, RECT{0, 0, 16, 216});  // a 184-pixel track: 168 pixels of thumb travel
    // A range of 168 over 168 pixels of travel makes one pixel one position, so the expected
    // positions below are simply the pixels moved.
    SetUp(bar, 0, 168, 0, 0);
    const POINT grab = OnScreen(bar, 8, 20);  // on the thumb at the track's top
    InjectMouseMove(grab.x, grab.y);
    InjectMouseButton(0, true);
    PumpPendingMessages();
    EXPECT_EQ(GetCapture(), bar);
    // Drops whatever the press itself caused; the expected list starts with the first move.
    ClearLog();
    // The steps add up: 10, 20, 104, then 604, which is held at the end of the range, 168. Pumping
    // after every move gives each its own SB_THUMBTRACK.
    for (int dy : {10, 10, 84, 500}) {
        POINT now{};
        GetCursorPos(&now);
        InjectMouseMove(now.x, now.y + dy);
        PumpPendingMessages();
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    EXPECT_EQ(info.nTrackPos, 168) << "dragged past the end";
    EXPECT_EQ(info.nPos, 0) << "the position waits for the parent";
    InjectMouseButton(0, false);
    PumpPendingMessages();
    const std::vector<Request> expected{{WM_VSCROLL, SB_THUMBTRACK, 10},     {WM_VSCROLL, SB_THUMBTRACK, 20},
                                        {WM_VSCROLL, SB_THUMBTRACK, 104},    {WM_VSCROLL, SB_THUMBTRACK, 168},
                                        {WM_VSCROLL, SB_THUMBPOSITION, 168}, {WM_VSCROLL, SB_ENDSCROLL, 0}};
    EXPECT_EQ(Requests(bar), expected);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ABarWithNothingToScrollDisabledByItsSetupSendsNothing) {
    HWND bar = MakeBar(SBS_VERT, RECT{0, 0, 16, 200});
    // A range of 0 to 0 leaves nothing to scroll, and SIF_DISABLENOSCROLL makes the bar disable
    // itself in that case.
    SCROLLINFO empty{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    SetScrollInfo(bar, SB_CTL, &empty, 1);
    ClearLog();
    Click(OnScreen(bar, 8, 3));
    EXPECT_TRUE(Requests(bar).empty());
    ASSERT_TRUE(SetScrollRange(bar, SB_CTL, 0, 10, 1));
    // The log needs no clearing, as the disabled bar added nothing; the two requests are the line
    // up and its SB_ENDSCROLL.
    Click(OnScreen(bar, 8, 3));
    EXPECT_EQ(Requests(bar).size(), 2u) << "a usable range enables it again";
}

TEST_F(ScrollBarTest, ScrollBarScreenshot) {
    HWND vertical = MakeBar(SBS_VERT, RECT{10, 10, 26, 210});
    HWND horizontal = MakeBar(SBS_HORZ, RECT{40, 10, 240, 26});
    HWND disabled = MakeBar(SBS_HORZ, RECT{40, 40, 240, 56});
    // Of the 168-pixel track a page of 20 in 101 positions takes about 33 pixels. The remaining
    // 135 are travel for positions 0 to 81, so position 30 puts the thumb at about 16 + 50 = 66,
    // ending near 99. The points 60, 70 and 100 checked below lie above, on and below it.
    SetUp(vertical, 0, 100, 20, 30);
    SetUp(horizontal, 0, 100, 0, 100);
    SCROLLINFO empty{sizeof(SCROLLINFO), SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    SetScrollInfo(disabled, SB_CTL, &empty, 1);
    // The bars are painted after the parent, whose surface the pixels are read from.
    UpdateWindow(parent);
    for (HWND bar : {vertical, horizontal, disabled}) UpdateWindow(bar);
    auto surface = GetWindowSurface(parent);
    ASSERT_TRUE(surface);
    RECT rect{};
    GetWindowRect(parent, &rect);
    auto pixel = [&](HWND bar, int x, int y) {
        POINT p = OnScreen(bar, x, y);
        // The surface covers the whole parent window, so the screen point is taken relative to the
        // window's corner. Its pixels hold red in bits 16 to 23, while a COLORREF has red in the
        // lowest byte, hence the rebuilding through RGB.
        const std::uint32_t v = surface->At(p.x - rect.left, p.y - rect.top);
        return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
    };
    // The track is dithered: of two neighbouring pixels one has the highlight colour; the thumb is
    // a plain face.
    auto isTrack = [&](HWND bar, int x, int y) {
        const COLORREF a = pixel(bar, x, y), b = pixel(bar, x + 1, y);
        return a != b && (a == GetSysColor(COLOR_BTNHIGHLIGHT) || b == GetSysColor(COLOR_BTNHIGHLIGHT));
    };
    auto isFace = [&](HWND bar, int x, int y) {
        // Two neighbours are compared because a single face-coloured pixel could also belong to
        // the dithered track.
        return pixel(bar, x, y) == GetSysColor(COLOR_BTNFACE) && pixel(bar, x + 1, y) == GetSysColor(COLOR_BTNFACE);
    };
    EXPECT_TRUE(isTrack(vertical, 7, 100)) << "the track below the thumb";
    EXPECT_TRUE(isFace(vertical, 7, 70)) << "the thumb: a page of 20 of 101 positions, at 30";
    EXPECT_TRUE(isTrack(vertical, 7, 60)) << "the track above the thumb";
    EXPECT_TRUE(isFace(horizontal, 176, 8)) << "the thumb at the end";
    EXPECT_TRUE(isTrack(disabled, 100, 8)) << "no thumb while disabled";
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("scroll_bars.png")));
}

}  // namespace
}  // namespace orv::platform::win
