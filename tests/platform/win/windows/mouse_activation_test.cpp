// The cursor's shape and the activation by a click, as injected mouse input drives them: the
// standard cursors, WM_SETCURSOR's default answers and WM_MOUSEACTIVATE's.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/clock/engine_clock.h"
#include "platform/win/classes/class_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

// Runs on the test clock, so clicks are spaced by advancing the time and not by waiting.
class MouseActivationTest : public window_tests::WindowTest {
 protected:
    void SetUp() override {
        WindowTest::SetUp();
        platform::clock::UseTestClock(1000);
    }
    void TearDown() override {
        // A test may end while its window still holds the capture, so it is released while that
        // window exists.
        ReleaseCapture();
        WindowTest::TearDown();
    }
    // A click at the screen point, far enough in time from the last one never to be a double click.
    static void Click(POINT at) {
        // One millisecond past the double-click time, so two clicks at the same point in a row
        // stay single presses.
        platform::clock::AdvanceTestClock(kDoubleClickMs + 1);
        InjectClick(at.x, at.y);
        PumpPendingMessages();
    }
};

TEST_F(MouseActivationTest, StandardCursorsAreSharedHandlesAndNothingElseLoads) {
    const char* const ids[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,        IDC_CROSS,  IDC_UPARROW,
                               IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,      IDC_SIZENS, IDC_SIZEALL,
                               IDC_NO,       IDC_HAND,     IDC_APPSTARTING, IDC_HELP};
    std::vector<HCURSOR> seen;
    for (const char* id : ids) {
        HCURSOR cursor = LoadCursor(nullptr, id);
        // The identifiers are small numbers cast to pointers; streamed as text they would be read
        // as addresses, so the number is printed.
        ASSERT_NE(cursor, nullptr) << reinterpret_cast<std::uintptr_t>(id);
        EXPECT_EQ(LoadCursor(nullptr, id), cursor) << "the same handle every time";
        for (HCURSOR other : seen) EXPECT_NE(other, cursor) << "one handle per shape";
        seen.push_back(cursor);
    }
    // 32517 comes right after IDC_UPARROW (32516) and names no standard cursor, 0 is no identifier
    // either, and the last is a string, not a number.
    const char* const missing[] = {MAKEINTRESOURCE(32517), MAKEINTRESOURCE(0), "arrow"};
    for (const char* name : missing) {
        // Cleared before each call, so the error read afterwards cannot be left from an earlier
        // one.
        SetLastError(0);
        EXPECT_EQ(LoadCursor(nullptr, name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    }
    // IDC_ARROW loads with a null instance above, so here it is the instance alone that makes the
    // call fail.
    EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(0x400000), IDC_ARROW), nullptr) << "programs carry no cursors";
}

TEST_F(MouseActivationTest, TheDefaultCursorFollowsTheFramePartsAndTheClassCursor) {
    HWND window = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{100, 100, 400, 300});
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    // Given in client coordinates and converted, so the point lies in the client area whatever the
    // thickness of the frame.
    POINT inside{150, 100};
    ClientToScreen(window, &inside);
    // The window covers screen x 100 to 399 and y 100 to 299, so 101, 398 and 298 each lie one
    // pixel in from the outermost one, on the sizing frame.
    struct Case {
        const char* where;
        POINT at;
        const char* shape;  // null: the cursor stays as it was
    } cases[] = {
        {"caption", {250, 110}, IDC_ARROW},
        {"left edge", {101, 200}, IDC_SIZEWE},
        {"right edge", {398, 200}, IDC_SIZEWE},
        {"bottom edge", {250, 298}, IDC_SIZENS},
        {"top-left corner", {101, 101}, IDC_SIZENWSE},
        {"bottom-right corner", {398, 298}, IDC_SIZENWSE},
        {"top-right corner", {398, 101}, IDC_SIZENESW},
        {"client, no class cursor", inside, nullptr},
    };
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    for (const Case& c : cases) {
        // No case expects the cross as a shape of its own, so finding it after the move means that
        // nothing set the cursor.
        SetCursor(cross);
        InjectMouseMove(c.at.x, c.at.y);
        // Read before any messages are pumped: the cursor has to change during the injection
        // itself.
        EXPECT_EQ(GetCursor(), c.shape != nullptr ? LoadCursor(nullptr, c.shape) : cross) << c.where;
    }
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    SetClassLongPtr(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
    // One pixel on from the last case's point, so the mouse really moves.
    InjectMouseMove(inside.x + 1, inside.y);
    EXPECT_EQ(GetCursor(), hand) << "the class cursor over the client area";
    // The cursor belongs to the class, which outlives this window; left set, it would show up in
    // later tests.
    SetClassLongPtr(window, GCLP_HCURSOR, 0);
    SetCursor(cross);
    SetCapture(window);
    // The same caption point gave the arrow in the table above, so the cross staying put is the
    // effect of the capture.
    InjectMouseMove(250, 110);
    EXPECT_EQ(GetCursor(), cross) << "a window holding the capture sets its cursor itself";
    PumpPendingMessages();
}

TEST_F(MouseActivationTest, AChildsCursorIsItsParentsToDecideFirst) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 300, 300});
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, 0, RECT{50, 50, 150, 150});
    HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
    HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
    SetClassLongPtr(child, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));  // the class both windows share
    for (const bool parentDecides : {false, true}) {
        // The parent's 1 ends the matter and its cross stays. Without it the default handling sets
        // the class cursor, which both windows share, so that round fixes the shape but not which
        // of the two set it.
        SetHook([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (hwnd == parent && message == WM_SETCURSOR && parentDecides) {
                SetCursor(cross);
                return 1;
            }
            return std::nullopt;
        });
        ClearLog();
        // Neither expected shape is left over from the round before.
        SetCursor(nullptr);
        InjectMouseMove(100, 100);
        const std::vector<LoggedMessage> asked = Logged(WM_SETCURSOR);
        ASSERT_EQ(asked.size(), 2u) << parentDecides;
        // The child is asked first because the cursor is in it; its default handling sends the
        // message up before using its own class cursor.
        EXPECT_EQ(asked[0].hwnd, child);
        EXPECT_EQ(asked[1].hwnd, parent) << "passed on to the parent";
        for (const LoggedMessage& m : asked) {
            EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(child)) << "the window the cursor is in";
            // The low word is the hit-test code and the high word the mouse message: HTCLIENT (1)
            // with WM_MOUSEMOVE (0x200) gives 0x02000001.
            EXPECT_EQ(m.lParam, MAKELPARAM(static_cast<unsigned>(HTCLIENT), WM_MOUSEMOVE));
        }
        EXPECT_EQ(GetCursor(), parentDecides ? cross : hand) << parentDecides;
        PumpPendingMessages();
    }
    SetClassLongPtr(child, GCLP_HCURSOR, 0);
}

TEST_F(MouseActivationTest, APressInAnInactiveWindowActivatesAndArrivesAsItsAnswerSays) {
    // Whether the press activates the window and whether it is delivered are independent, and the
    // four answers cover each combination.
    struct Case {
        LRESULT answer;
        bool activates, arrives;
    } cases[] = {{MA_ACTIVATE, true, true},
                 {MA_ACTIVATEANDEAT, true, false},
                 {MA_NOACTIVATE, false, true},
                 {MA_NOACTIVATEANDEAT, false, false}};
    for (const Case& c : cases) {
        HWND target = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 200});
        HWND child = Make(WS_CHILD | WS_VISIBLE, target, 0, RECT{20, 20, 120, 120});
        // Made last, so it is the active window when the click comes; starting at x = 500, it does
        // not cover the click point.
        HWND other = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{500, 0, 700, 200});
        ASSERT_EQ(GetActiveWindow(), other);
        // The child leaves the answer to its parent, the top-level window.
        SetHook([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (hwnd == target && message == WM_MOUSEACTIVATE) return c.answer;
            return std::nullopt;
        });
        ClearLog();
        Click(POINT{50, 50});
        const std::vector<LoggedMessage> asked = Logged(WM_MOUSEACTIVATE);
        ASSERT_EQ(asked.size(), 2u) << c.answer;
        // The point (50, 50) lies in the child, which spans 20 to 120 both ways. Its default
        // handling passes the question to the target, where the hook answers, hence two entries.
        EXPECT_EQ(asked[0].hwnd, child);
        EXPECT_EQ(asked[0].wParam, reinterpret_cast<WPARAM>(target)) << "the top-level window";
        EXPECT_EQ(asked[0].lParam, MAKELPARAM(static_cast<unsigned>(HTCLIENT), WM_LBUTTONDOWN));
        EXPECT_EQ(GetActiveWindow(), c.activates ? target : other) << c.answer;
        const std::vector<LoggedMessage> activated = Logged(WM_ACTIVATE);
        if (c.activates) {
            ASSERT_FALSE(activated.empty());
            // The window losing activation is told first, so the last WM_ACTIVATE belongs to the
            // one gaining it.
            EXPECT_EQ(activated.back().hwnd, target);
            // Just the low word holds the activation state; the high word tells whether the window
            // is minimised.
            EXPECT_EQ(LOWORD(activated.back().wParam), WA_CLICKACTIVE) << "activated by a click";
        }
        EXPECT_EQ(Logged(WM_LBUTTONDOWN).size(), c.arrives ? 1u : 0u) << c.answer;
        EXPECT_EQ(Logged(WM_LBUTTONUP).size(), 1u) << "the release always arrives";
        // The hook refers to this round's locals, and the next round creates windows before it
        // sets a new hook.
        SetHook(nullptr);
        DestroyWindow(target);
        DestroyWindow(other);
    }
}

TEST_F(MouseActivationTest, APressInTheActiveWindowAsksNothing) {
    // The only window, active since its creation, so the press has nothing to activate.
    HWND window = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, RECT{0, 0, 200, 200});
    ASSERT_EQ(GetActiveWindow(), window);
    ClearLog();
    Click(POINT{50, 50});
    EXPECT_TRUE(Logged(WM_MOUSEACTIVATE).empty());
    EXPECT_EQ(Logged(WM_LBUTTONDOWN).size(), 1u);
}

}  // namespace
}  // namespace orv::platform::win
