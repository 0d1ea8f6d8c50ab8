/*
 * Checks the update region, the part of a window's client area still to be painted: how
 * invalidating, validating, showing, hiding and resizing change it, which children share in it,
 * and what WM_SETREDRAW holds back. The last test covers the region that gives a window its shape.
 * Results are read either from the update region itself, through GetUpdateRect and UpdateRegionIs,
 * or from the paint messages logged after UpdateWindow or a turn of the message loop. A window is
 * invalid all over once shown, so tests usually validate it first and then measure a single
 * change.
 */
#include "platform/win/painting/invalidation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

// Keeps each region made through Region and deletes them after the test, so helpers can create
// temporary regions freely.
class InvalidationTest : public window_tests::WindowTest {
 protected:
    void TearDown() override {
        for (HRGN region : regions_) DeleteObject(region);
        WindowTest::TearDown();
    }
    // Only for regions the test goes on owning. One that SetWindowRgn accepts belongs to the
    // window from then on, so such regions are made with CreateRectRgn directly and stay out of
    // the list that TearDown deletes.
    HRGN Region(int left, int top, int right, int bottom) {
        HRGN region = CreateRectRgn(left, top, right, bottom);
        regions_.push_back(region);
        return region;
    }
    // Whether the window's update region is exactly the union of the rectangles.
    bool UpdateRegionIs(HWND hwnd, const std::vector<RECT>& rects) {
        // Starts empty, so an empty list of rectangles stands for an empty update region.
        HRGN expected = Region(0, 0, 0, 0);
        for (const RECT& r : rects) CombineRgn(expected, expected, Region(r.left, r.top, r.right, r.bottom), RGN_OR);
        HRGN actual = Region(0, 0, 0, 0);
        // The check for ERROR matters because a failed call could leave the empty region in place,
        // which would match an empty expectation. The last argument 0 asks for no background
        // erase, so looking does not set off painting work.
        return GetUpdateRgn(hwnd, actual, 0) != ERROR && EqualRgn(actual, expected);
    }
    std::vector<HRGN> regions_;
};

TEST_F(InvalidationTest, UpdateRegionGrowsAndShrinksWithInvalidateAndValidate) {
    HWND hwnd = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 0, RECT{0, 0, 102, 52});  // client 100 x 50
    EXPECT_TRUE(UpdateRegionIs(hwnd, {{0, 0, 100, 50}})) << "a shown window is invalid all over";
    ASSERT_TRUE(ValidateRect(hwnd, nullptr));
    // Starts non-zero, to show that the call writes an empty rectangle when nothing is invalid.
    RECT box{1, 1, 1, 1};
    EXPECT_FALSE(GetUpdateRect(hwnd, &box, 0));
    EXPECT_EQ(box.right, 0);

    const RECT a{10, 10, 30, 20};
    const RECT b{20, 15, 200, 25};  // reaches beyond the client area: clipped to it
    InvalidateRect(hwnd, &a, 1);
    InvalidateRect(hwnd, &b, 0);
    // The box bounds both areas: left and top come from a, right and bottom from b, whose 200 is
    // cut to the client width of 100.
    EXPECT_TRUE(GetUpdateRect(hwnd, &box, 0));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 25);
    EXPECT_TRUE(UpdateRegionIs(hwnd, {{10, 10, 30, 20}, {20, 15, 100, 25}}));

    // Rows 12 to 17 become valid. That splits a into rows 10 to 11 and 18 to 19, and leaves rows
    // 18 to 24 of b.
    const RECT middle{0, 12, 100, 18};
    ValidateRect(hwnd, &middle);
    EXPECT_TRUE(UpdateRegionIs(hwnd, {{10, 10, 30, 12}, {10, 18, 30, 20}, {20, 18, 100, 25}}));
    HRGN rest = Region(0, 0, 100, 50);
    ASSERT_TRUE(RedrawWindow(hwnd, nullptr, rest, RDW_VALIDATE));
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, 0));
    EXPECT_TRUE(UpdateWindow(hwnd)) << "accepted; paint messages are not delivered yet";
}

TEST_F(InvalidationTest, ValidatingTheWholeUpdateRegionTakesTheFrameRequestWithIt) {
    // A shown window's whole client area and its frame are still to be painted.
    struct Case {
        const char* what;
        bool viaValidateRect;  // else RedrawWindow with `flags`
        UINT flags;
        std::optional<RECT> area;  // none: the whole window
        bool painted;              // a paint (and the frame with it) is still asked for
    };
    // The frame request goes when ValidateRect leaves nothing invalid, or when RDW_NOFRAME is
    // given. With RDW_VALIDATE alone the client area is valid, yet the waiting frame still brings
    // one WM_NCPAINT and one WM_PAINT.
    const Case cases[] = {
        {"ValidateRect, the whole window", true, 0, std::nullopt, false},
        {"ValidateRect, the client rectangle", true, 0, RECT{0, 0, 100, 50}, false},
        {"ValidateRect, a part: the rest and the frame wait", true, 0, RECT{0, 0, 100, 20}, true},
        {"RDW_VALIDATE alone keeps the frame request", false, RDW_VALIDATE, std::nullopt, true},
        {"RDW_VALIDATE with RDW_NOFRAME", false, RDW_VALIDATE | RDW_NOFRAME, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 0, RECT{0, 0, 102, 52});  // client 100 x 50
        // A null pointer stands for the whole window in both calls.
        const RECT* area = c.area ? &*c.area : nullptr;
        ASSERT_TRUE(c.viaValidateRect ? ValidateRect(hwnd, area) : RedrawWindow(hwnd, area, nullptr, c.flags));
        // Drops the messages of creating and showing the window, so only those UpdateWindow causes
        // are counted.
        ClearLog();
        UpdateWindow(hwnd);
        EXPECT_EQ(Logged(WM_PAINT).size(), c.painted ? 1u : 0u);
        EXPECT_EQ(Logged(WM_NCPAINT).size(), c.painted ? 1u : 0u);
        // Also keeps this window's pending paint out of the message loop below.
        DestroyWindow(hwnd);
    }

    // A window that answers WM_PAINT by validating, without BeginPaint, is painted once.
    HWND hwnd = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, nullptr, 0, RECT{0, 0, 102, 52});
    // Answers WM_PAINT itself and leaves other messages to their normal handling.
    SetHook([](HWND target, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        ValidateRect(target, nullptr);
        return 0;
    });
    ClearLog();
    MSG msg{};
    // WM_PAINT comes back for as long as a paint is asked for, so the loop is limited to five
    // rounds; a request that validating left behind would show up as a second paint.
    for (int i = 0; i < 5 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    const std::vector<LoggedMessage> paints = Logged(WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].hwnd, hwnd);
}

TEST_F(InvalidationTest, ChildrenTakePartAsTheFlagsAndClipChildrenSay) {
    struct Case {
        const char* what;
        DWORD parentStyle;
        UINT flags;
        bool childInvalid;
    };
    const Case cases[] = {
        {"plain parent", 0, RDW_INVALIDATE, true},
        {"parent clips its children", WS_CLIPCHILDREN, RDW_INVALIDATE, false},
        {"all children even so", WS_CLIPCHILDREN, RDW_INVALIDATE | RDW_ALLCHILDREN, true},
        {"no children", 0, RDW_INVALIDATE | RDW_NOCHILDREN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND parent = Make(WS_POPUP | c.parentStyle | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 200});
        // The one-pixel border puts the client area at (51, 61) in the parent. The area (40, 40,
        // 71, 81) used below becomes (-11, -21, 20, 20) there, and clipping leaves (0, 0, 20, 20).
        HWND child = Make(WS_CHILD | WS_BORDER | WS_VISIBLE, parent, 0, RECT{50, 60, 152, 162});  // client at 51, 61
        // Covers the whole parent, so only its being hidden can keep it out of the update.
        HWND hidden = Make(WS_CHILD, parent, 0, RECT{0, 0, 200, 200});
        // RDW_ALLCHILDREN reaches the child even where the parent clips its children, so each case
        // starts with nothing invalid.
        RedrawWindow(parent, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
        ASSERT_FALSE(GetUpdateRect(child, nullptr, 0));

        const RECT area{40, 40, 71, 81};
        ASSERT_TRUE(RedrawWindow(parent, &area, nullptr, c.flags));
        // The parent's own region holds the whole area in each case, including the part under the
        // child; style and flags change only what the child receives.
        EXPECT_TRUE(UpdateRegionIs(parent, {area}));
        if (c.childInvalid)
            EXPECT_TRUE(UpdateRegionIs(child, {{0, 0, 20, 20}})) << "the area in the child's client coordinates";
        else
            EXPECT_FALSE(GetUpdateRect(child, nullptr, 0));
        EXPECT_FALSE(GetUpdateRect(hidden, nullptr, 0)) << "hidden windows collect nothing";
        DestroyWindow(parent);
    }
}

TEST_F(InvalidationTest, ShowingHidingAndGrowingChangeTheUpdateRegion) {
    HWND hwnd = Make(WS_POPUP, nullptr, 0, RECT{0, 0, 40, 30});
    // Has no effect, because the window is still hidden; the full region seen later comes from
    // showing it.
    InvalidateRect(hwnd, nullptr, 1);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, 0));
    ShowWindow(hwnd, SW_SHOWNA);
    EXPECT_TRUE(UpdateRegionIs(hwnd, {{0, 0, 40, 30}}));
    ShowWindow(hwnd, SW_HIDE);
    ShowWindow(hwnd, SW_SHOWNA);
    ValidateRect(hwnd, nullptr);

    // Growing from 40 x 30 to 50 x 35 exposes ten columns on the right and five rows at the
    // bottom.
    SetWindowPos(hwnd, nullptr, 0, 0, 50, 35, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(UpdateRegionIs(hwnd, {{40, 0, 50, 35}, {0, 30, 40, 35}})) << "only the new part";
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr, 0)) << "hiding discards the update region";

    // A class that redraws on every change of width makes the whole client area invalid.
    WNDCLASS wc{};
    wc.style = CS_HREDRAW;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "OrvHorizontalRedraw";
    // Static because a class name can be registered only once in a process; if the test is
    // repeated, the first result is used again.
    static const bool registered = RegisterClass(&wc) != 0;
    ASSERT_TRUE(registered);
    HWND redraws = CreateWindowEx(0, "OrvHorizontalRedraw", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr,
                                  nullptr, nullptr);
    ValidateRect(redraws, nullptr);
    // One more column is enough: without CS_HREDRAW only that column would become invalid.
    SetWindowPos(redraws, nullptr, 0, 0, 41, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(UpdateRegionIs(redraws, {{0, 0, 41, 30}}));
    DestroyWindow(redraws);
}

TEST_F(InvalidationTest, AWindowWithoutRedrawCollectsNothingAndIsNotPaintedWithItsChildren) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 100, 100});
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 0, RECT{10, 10, 40, 40});
    const RECT corner{0, 0, 5, 5};
    ValidateRect(parent, nullptr);
    ValidateRect(child, nullptr);
    // Made invalid while redraw is still on, to show later that turning it off neither loses nor
    // paints what was waiting.
    InvalidateRect(parent, &corner, 1);
    EXPECT_EQ(SendMessage(parent, WM_SETREDRAW, 0, 0), 0);
    InvalidateRect(parent, nullptr, 1);
    InvalidateRect(child, nullptr, 1);
    EXPECT_TRUE(UpdateRegionIs(parent, {{0, 0, 5, 5}})) << "what was invalid before waits; nothing is added";
    EXPECT_FALSE(GetUpdateRect(child, nullptr, 0)) << "a child of a window without redraw";
    ClearLog();
    // The corner is still invalid, yet neither UpdateWindow nor emptying the queue may paint it
    // while redraw is off.
    UpdateWindow(parent);
    DrainQueue();
    EXPECT_TRUE(Logged(WM_PAINT).empty());

    // Back on: nothing is invalidated by that alone, and painting goes on.
    SendMessage(parent, WM_SETREDRAW, 1, 0);
    EXPECT_TRUE(UpdateRegionIs(parent, {{0, 0, 5, 5}}));
    EXPECT_FALSE(GetUpdateRect(child, nullptr, 0));
    InvalidateRect(child, nullptr, 1);
    // One call on the parent paints both invalid windows, the parent before its child.
    UpdateWindow(parent);
    std::vector<HWND> painted;
    for (const LoggedMessage& m : Logged(WM_PAINT)) painted.push_back(m.hwnd);
    EXPECT_EQ(painted, (std::vector<HWND>{parent, child}));
}

TEST_F(InvalidationTest, WindowRegionIsOwnedByTheWindowAndAnnouncedAsAFrameChange) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{10, 10, 110, 110});
    // An L shape: the full width down to row 50, then only the left half. So (10, 60) lies inside
    // and (60, 60) in the missing corner.
    HRGN shape = CreateRectRgn(0, 0, 100, 50);
    CombineRgn(shape, shape, Region(0, 50, 50, 100), RGN_OR);
    std::vector<UINT> flags;
    SetHook([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)
            flags.push_back(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
        return std::nullopt;
    });
    ClearLog();
    ASSERT_TRUE(SetWindowRgn(hwnd, shape, 0));
    EXPECT_EQ(MessagesOf(hwnd), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
    // Nothing moves, resizes or changes order; only the frame is announced as changed.
    // SWP_NOREDRAW comes from the redraw argument 0 in the call above.
    const UINT expected = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW;
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0], expected);
    EXPECT_EQ(flags[1], expected);

    // The program's handle no longer works; GetWindowRgn hands out copies.
    SetLastError(0);
    EXPECT_FALSE(DeleteObject(shape));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(PtInRegion(shape, 1, 1));
    HRGN copy = Region(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd, copy), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(copy, 10, 60));
    EXPECT_FALSE(PtInRegion(copy, 60, 60));
    // Moves the copy far from the window, so a region shared with it would no longer contain (10,
    // 60).
    OffsetRgn(copy, 1000, 0);
    HRGN again = Region(0, 0, 0, 0);
    GetWindowRgn(hwnd, again);
    EXPECT_TRUE(PtInRegion(again, 10, 60)) << "changing a copy leaves the window's region";

    // A new region replaces (and deletes) the old one; null removes it.
    HRGN round = CreateRectRgn(0, 0, 10, 10);
    ASSERT_TRUE(SetWindowRgn(hwnd, round, 1));
    EXPECT_EQ(GetWindowRgn(hwnd, again), SIMPLEREGION);
    ASSERT_TRUE(SetWindowRgn(hwnd, nullptr, 1));
    // ERROR is also the answer for a window that has no region.
    EXPECT_EQ(GetWindowRgn(hwnd, again), ERROR);

    SetLastError(0);
    // Setting null above removed this region from the window and deleted it, so the handle is no
    // longer valid.
    EXPECT_FALSE(SetWindowRgn(hwnd, round, 1)) << "the deleted old region";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    // Made through Region because the call is expected to fail: the test stays its owner and
    // TearDown deletes it.
    HRGN unused = Region(0, 0, 1, 1);
    SetLastError(0);
    EXPECT_FALSE(SetWindowRgn(gone, unused, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(PtInRegion(unused, 0, 0)) << "a failed call does not take the region";
    EXPECT_EQ(GetWindowRgn(gone, again), ERROR);
    EXPECT_FALSE(InvalidateRect(gone, nullptr, 1));
    // A value that names no window gets the same refusal as a destroyed one.
    EXPECT_FALSE(GetUpdateRect(reinterpret_cast<HWND>(std::intptr_t{0x3333}), nullptr, 0));
}

}  // namespace
}  // namespace orv::platform::win
