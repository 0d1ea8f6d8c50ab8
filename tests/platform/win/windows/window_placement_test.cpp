/*
 * Checks how windows are shown, moved, sized and stacked, both by the resulting state and by the
 * messages sent on the way. A placement request goes through WM_WINDOWPOSCHANGING, which the
 * window procedure may alter, then WM_WINDOWPOSCHANGED, whose default handling produces WM_SIZE
 * and WM_MOVE. The tests clear the log after making their windows, so that creation messages do
 * not mix with those of the request. The fixture adds a view of the desktop's stacking order and a
 * recorder for the final placements.
 */
#include "platform/win/placement/window_placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

class WindowPlacementTest : public window_tests::WindowTest {
 protected:
    // The top-level windows made by this test, top first.
    std::vector<HWND> TopLevelOrder(const std::vector<HWND>& mine) {
        // Walks the desktop's children from the top down and keeps just the handles the caller
        // passed in. Top-level windows that the test did not make are skipped, so they cannot
        // upset a comparison of the order.
        std::vector<HWND> order;
        for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT))
            if (std::find(mine.begin(), mine.end(), h) != mine.end()) order.push_back(h);
        return order;
    }

    // Keeps a copy of every WM_WINDOWPOSCHANGED's placement (the record lives only during the call).
    void RecordChangedPositions() {
        SetHook([this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_WINDOWPOSCHANGED) changed_.push_back(*reinterpret_cast<const WINDOWPOS*>(lParam));
            return std::nullopt;
        });
    }

    // Filled by the hook and not emptied by it, so a test that loops over cases has to clear it
    // before each request.
    std::vector<WINDOWPOS> changed_;
};

// The host's main window: a hidden, frameless, topmost popup of size 0 by 0 that must stay so while
// messages are pumped.
TEST_F(WindowPlacementTest, HiddenZeroSizedTopmostPopupStaysHidden) {
    HWND hwnd = Make(WS_POPUP, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    ASSERT_NE(hwnd, nullptr);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);

    EXPECT_FALSE(IsWindowVisible(hwnd));
    // Filled with -1 so that the zeros expected below must have been written by the call.
    RECT rect{-1, -1, -1, -1};
    ASSERT_TRUE(GetWindowRect(hwnd, &rect));
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
    // WS_CLIPSIBLINGS was not asked for; it is added to top-level windows at creation. The
    // comparison is exact, so a WS_VISIBLE bit that slipped in while pumping would fail here as
    // well.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)), WS_POPUP | WS_CLIPSIBLINGS);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE)), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(hwnd, GW_HWNDFIRST), hwnd) << "the only topmost window is the top one";
}

TEST_F(WindowPlacementTest, StylesThatTheWindowSystemAdds) {
    struct Case {
        const char* what;
        DWORD requested;
        DWORD stored;
    };
    HWND parent = Make(WS_POPUP);
    // WS_OVERLAPPED is the value 0, so a window made with it is recognised by the absence of the
    // popup and child bits, and it gains WS_CAPTION besides WS_CLIPSIBLINGS. A child keeps exactly
    // the style that was requested.
    const Case cases[] = {
        {"popup", WS_POPUP, WS_POPUP | WS_CLIPSIBLINGS},
        {"overlapped", WS_OVERLAPPED, WS_CAPTION | WS_CLIPSIBLINGS},
        {"child", WS_CHILD, WS_CHILD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same handle serves as owner for the popup and the overlapped window, and as parent
        // for the child, which could not be made without one.
        HWND hwnd = Make(c.requested, parent);
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)), c.stored);
    }
}

TEST_F(WindowPlacementTest, ShowWindowSendsMessagesOnlyWhenVisibilityChanges) {
    HWND hwnd = Make(WS_POPUP);
    struct Step {
        int command;
        BOOL wasVisible;
        std::vector<UINT> messages;
    };
    // SW_SHOW activates the window even when it is visible already; hiding the active window
    // deactivates it.
    const Step steps[] = {
        {SW_HIDE, 0, {}},
        {SW_SHOWNA, 0, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
        {SW_SHOW, 1, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}},
        {SW_SHOW, 1, {}},
        {SW_HIDE,
         1,
         {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ClearLog();
        // ShowWindow returns whether the window was visible before the call, not whether the call
        // worked. The first showing step therefore expects 0 although it succeeds.
        EXPECT_EQ(ShowWindow(hwnd, step.command) != 0, step.wasVisible != 0);
        EXPECT_EQ(MessagesOf(hwnd), step.messages);
    }
}

TEST_F(WindowPlacementTest, ChildIsVisibleOnlyWhenItsParentIs) {
    HWND parent = Make(WS_POPUP);
    // The child carries WS_VISIBLE from the start, but IsWindowVisible also looks at the windows
    // above it. Showing the parent is enough to change the answer, without touching the child.
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent);
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(parent, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(WindowPlacementTest, SetWindowPosReportsWhatChangedAndDefaultHandlingSendsSizeAndMove) {
    struct Placement {
        int x, y, cx, cy;
    };
    constexpr UINT kChanging = WM_WINDOWPOSCHANGING;
    constexpr UINT kChanged = WM_WINDOWPOSCHANGED;
    struct Case {
        const char* what;
        Placement request;
        UINT flags;
        Placement after;
        UINT reportedFlags;  // beyond the ones passed
        std::vector<UINT> messages;
    };
    // Every window starts at 10, 20 with size 40 x 30.
    const Case cases[] = {
        {"move", {5, 6, 0, 0}, SWP_NOSIZE | SWP_NOZORDER, {5, 6, 40, 30}, 0, {kChanging, kChanged, WM_MOVE}},
        {"size", {0, 0, 7, 8}, SWP_NOMOVE | SWP_NOZORDER, {10, 20, 7, 8}, 0, {kChanging, kChanged, WM_SIZE}},
        {"both", {1, 2, 3, 4}, SWP_NOZORDER, {1, 2, 3, 4}, 0, {kChanging, kChanged, WM_SIZE, WM_MOVE}},
        {"same size", {11, 20, 40, 30}, SWP_NOZORDER, {11, 20, 40, 30}, SWP_NOSIZE, {kChanging, kChanged, WM_MOVE}},
        {"nothing changes", {10, 20, 40, 30}, SWP_NOZORDER, {10, 20, 40, 30}, 0, {}},
        {"unannounced", {1, 1, 1, 1}, SWP_NOZORDER | SWP_NOSENDCHANGING, {1, 1, 1, 1}, 0, {kChanged, WM_SIZE, WM_MOVE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Edges 10, 20, 50, 50 give the starting size of 40 x 30. A fresh window is made for each
        // case so that one request does not shift the start of the next.
        HWND hwnd = Make(WS_POPUP, nullptr, 0, RECT{10, 20, 50, 50});
        ClearLog();
        // The recorder still holds the placement of the previous case, which would spoil the count
        // below.
        changed_.clear();
        RecordChangedPositions();
        ASSERT_TRUE(SetWindowPos(hwnd, nullptr, c.request.x, c.request.y, c.request.cx, c.request.cy, c.flags));
        EXPECT_EQ(MessagesOf(hwnd), c.messages);
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        EXPECT_EQ(rect.left, c.after.x);
        EXPECT_EQ(rect.top, c.after.y);
        EXPECT_EQ(rect.right - rect.left, c.after.cx);
        EXPECT_EQ(rect.bottom - rect.top, c.after.cy);
        // One request may lead to at most one WM_WINDOWPOSCHANGED, and to none when nothing
        // changed.
        EXPECT_EQ(changed_.size(), c.messages.empty() ? 0u : 1u);
        for (const WINDOWPOS& pos : changed_) {
            EXPECT_EQ(pos.hwnd, hwnd);
            // The reported flags are the passed ones plus those added for unchanged parts, for
            // example SWP_NOZORDER | SWP_NOSIZE in the "same size" case.
            EXPECT_EQ(pos.flags, c.flags | c.reportedFlags);
            EXPECT_EQ(pos.x, c.after.x);
            EXPECT_EQ(pos.cy, c.after.cy);
        }
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowPlacementTest, WindowProcedureCanChangeThePlacementWhileItIsChanging) {
    HWND hwnd = Make(WS_POPUP, nullptr, 0, RECT{0, 0, 10, 10});
    SetHook([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The WINDOWPOS is changed in place, and returning nullopt lets the normal handling
        // continue. Whatever the structure holds after this message is what gets applied: 50 x 60
        // was asked for, 99 x 60 results, and WM_SIZE must report the altered size too.
        if (message == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lParam)->cx = 99;
        return std::nullopt;
    });
    ClearLog();
    SetWindowPos(hwnd, nullptr, 0, 0, 50, 60, SWP_NOMOVE | SWP_NOZORDER);
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 99);
    EXPECT_EQ(rect.bottom - rect.top, 60);
    for (const window_tests::LoggedMessage& m : Logged()) {
        if (m.message == WM_SIZE) {
            EXPECT_EQ(m.lParam, MAKELPARAM(99, 60));
        }
    }
}

TEST_F(WindowPlacementTest, ChildrenArePlacedInTheirParentsClientAreaAndMoveWithIt) {
    HWND parent = Make(WS_POPUP, nullptr, 0, RECT{100, 200, 400, 400});
    HWND child = Make(WS_CHILD, parent, 0, RECT{10, 20, 30, 40});
    HWND grandchild = Make(WS_CHILD, child, 0, RECT{1, 2, 3, 4});
    // Just the outermost window is moved. The positions of the inner ones are relative to their
    // parent's client area, so their screen rectangles follow without a call of their own: the
    // grandchild ends at 50 + 10 + 1 = 61 and 60 + 20 + 2 = 82. The windows have no borders, so no
    // frame width enters the sum.
    SetWindowPos(parent, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rect{};
    GetWindowRect(grandchild, &rect);
    EXPECT_EQ(rect.left, 50 + 10 + 1);
    EXPECT_EQ(rect.top, 60 + 20 + 2);
    EXPECT_EQ(rect.right, 50 + 10 + 3);
    EXPECT_EQ(rect.bottom, 60 + 20 + 4);
}

TEST_F(WindowPlacementTest, TopLevelStackingKeepsTopmostWindowsAbove) {
    // Each case starts from t1, t2 (topmost), b, c (top first) and moves one of them.
    enum { t1, t2, b, c };
    constexpr int kSpecial = -1;
    struct Case {
        const char* what;
        int moved;
        int after;  // a window, or kSpecial for `special`
        HWND special;
        std::vector<int> order;
        // Whether the moved window carries WS_EX_TOPMOST afterwards; a change of stacking can set
        // or clear it.
        bool topmost;
    };
    // Topmost windows form a band above the plain ones, and a move may not break it. A plain
    // window placed after t1 would land between t1 and t2, so it goes below t2 instead. A topmost
    // window placed after a plain one leaves the band and loses the style, while one placed after
    // another topmost window keeps it.
    const Case cases[] = {
        {"to top stays below topmost", c, kSpecial, HWND_TOP, {t1, t2, c, b}, false},
        {"to bottom", b, kSpecial, HWND_BOTTOM, {t1, t2, c, b}, false},
        {"topmost to bottom loses topmost", t1, kSpecial, HWND_BOTTOM, {t2, b, c, t1}, false},
        {"made topmost", c, kSpecial, HWND_TOPMOST, {c, t1, t2, b}, true},
        {"not topmost any more", t1, kSpecial, HWND_NOTOPMOST, {t2, t1, b, c}, false},
        {"after a sibling", b, c, nullptr, {t1, t2, c, b}, false},
        {"after a topmost one goes below all topmost", c, t1, nullptr, {t1, t2, c, b}, false},
        {"topmost after a plain one loses topmost", t1, b, nullptr, {t2, b, t1, c}, false},
        {"topmost after a topmost one stays topmost", t1, t2, nullptr, {t2, t1, b, c}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::vector<HWND> w = {Make(WS_POPUP, nullptr, WS_EX_TOPMOST), Make(WS_POPUP, nullptr, WS_EX_TOPMOST),
                               Make(WS_POPUP), Make(WS_POPUP)};
        // A new window goes on top of its band, so after creation the order is t2, t1, c, b.
        // Raising t1 within the topmost band and putting c after b gives t1, t2, b, c, which is
        // the order of the vector and the start that the table assumes.
        SetWindowPos(w[t1], HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(w[c], w[b], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        ASSERT_EQ(TopLevelOrder(w), w);
        // A negative index marks the cases that use one of the HWND_ constants; it must be sorted
        // out before the value is used as an index.
        HWND insertAfter = test.after == kSpecial ? test.special : w[static_cast<std::size_t>(test.after)];
        HWND moved = w[static_cast<std::size_t>(test.moved)];
        ASSERT_TRUE(SetWindowPos(moved, insertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        std::vector<HWND> expected;
        for (int i : test.order) expected.push_back(w[static_cast<std::size_t>(i)]);
        EXPECT_EQ(TopLevelOrder(w), expected);
        EXPECT_EQ((GetWindowLongPtr(moved, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, test.topmost);
        for (HWND h : w) DestroyWindow(h);
    }
}

TEST_F(WindowPlacementTest, NewChildrenGoBelowTheirSiblingsAndNewTopLevelWindowsOnTopOfTheirBand) {
    HWND parent = Make(WS_POPUP);
    HWND first = Make(WS_CHILD, parent);
    HWND second = Make(WS_CHILD, parent);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);

    HWND topmost = Make(WS_POPUP, nullptr, WS_EX_TOPMOST);
    HWND plain = Make(WS_POPUP);
    // The plain window was made after the topmost one and still comes below it, but above the
    // parent, which is an older window of the same band.
    EXPECT_EQ(TopLevelOrder({parent, topmost, plain}), (std::vector<HWND>{topmost, plain, parent}));
}

TEST_F(WindowPlacementTest, PlacementFromAnotherThreadRunsOnTheOwningThread) {
    HWND hwnd = Make(WS_POPUP);
    DWORD procedureThread = 0;
    const DWORD mainThread = GetCurrentThreadId();
    SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_SHOWWINDOW) procedureThread = GetCurrentThreadId();
        return std::nullopt;
    });
    // Tells the loop below when to stop. The result is stored before the flag is set, and it is
    // read after the join.
    std::atomic<bool> done{false};
    BOOL result = 0;
    std::thread other([&] {
        result = ShowWindow(hwnd, SW_SHOW);
        done = true;
    });
    MSG msg;
    // The other thread's ShowWindow needs the owning thread to handle the messages sent to this
    // window, and PeekMessage is where that happens. Joining without this loop would leave both
    // threads waiting for each other.
    while (!done) {
        PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        std::this_thread::yield();
    }
    other.join();
    // The result 0 means that the window was hidden before the call, so it is the expected answer
    // of a successful show.
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(procedureThread, mainThread);
}

}  // namespace
}  // namespace orv::platform::win
