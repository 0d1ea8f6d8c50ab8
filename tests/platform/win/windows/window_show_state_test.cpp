/*
 * Checks the normal, minimised and maximised states of a window: its rectangle, client size, style
 * bits and messages in each, and the state to which it returns. ShowWindow drives the changes,
 * while GetWindowPlacement and SetWindowPlacement read and replace what is remembered between
 * them, namely the normal rectangle, the last positions and the restore flag. The expected numbers
 * follow from a 4 pixel sizing frame, a 19 pixel caption and a work area of 1920 x 1040. Steps
 * within a test run in order on the same window, so a step relies on the state left by the one
 * before.
 */
#include "platform/win/placement/window_show_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "tests/platform/win/window_test_support.h"

namespace orv::platform::win {
namespace {

using window_tests::LoggedMessage;

constexpr UINT kShow = WM_SHOWWINDOW;
constexpr UINT kChanging = WM_WINDOWPOSCHANGING;
constexpr UINT kChanged = WM_WINDOWPOSCHANGED;

class WindowShowStateTest : public window_tests::WindowTest {
 protected:
    // The WM_SIZE messages logged for the window: size type and client size.
    std::vector<LoggedMessage> SizesOf(HWND hwnd) const {
        std::vector<LoggedMessage> sizes;
        for (const LoggedMessage& m : Logged())
            if (m.hwnd == hwnd && m.message == WM_SIZE) sizes.push_back(m);
        return sizes;
    }

    static RECT WindowRect(HWND hwnd) {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return rect;
    }
};

// Compares edge by edge, so that a failure names the edge that is off.
void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(WindowShowStateTest, TopLevelWindowMovesBetweenNormalMinimisedAndMaximised) {
    const RECT normal{100, 100, 500, 400};
    // A maximised sizable window fills the work area with its sizing frame beyond each edge; its
    // client area is the work area less the caption.
    const RECT maximized{-4, -4, 1920 + 4, 1040 + 4};
    const LPARAM maximizedClient = MAKELPARAM(1920, 1040 - 19);
    const RECT minimized{-32000, -32000, -32000 + 160, -32000 + 24};
    // The normal window is 400 x 300. The frame takes 4 pixels on each side, 8 in all, and the
    // height loses the 19 pixel caption as well, so 27; the client area is 392 x 273.
    const LPARAM normalClient = MAKELPARAM(400 - 8, 300 - 27);
    // Activating commands activate the window after the messages of the showing (and give it the
    // focus unless it is minimised); SW_MINIMIZE and SW_HIDE deactivate it, there being no other
    // window to activate.
    const std::vector<UINT> stateChange{kChanging, kChanged, WM_SIZE, WM_MOVE};
    const std::vector<UINT> activatingStateChange{kChanging,     kChanged,    WM_SIZE,    WM_MOVE,
                                                  WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS};
    const std::vector<UINT> deactivatingStateChange{kChanging,     kChanged,    WM_SIZE,     WM_MOVE,
                                                    WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS};
    struct Step {
        int command;
        BOOL wasVisible;
        std::vector<UINT> messages;
        RECT rect;
        bool iconic;
        bool zoomed;
        std::optional<WPARAM> sizeType;  // of the WM_SIZE sent, when one is
        LPARAM clientSize;
    };
    // Restoring goes back one state at a time. The window was maximised when SW_MINIMIZE came, so
    // the first SW_RESTORE returns it to maximised and the second to the normal rectangle. The
    // second one lists no activation messages because the window is active by then. A minimised
    // window still counts as visible, hence the 1 for the commands that follow one.
    const Step steps[] = {
        {SW_SHOWMAXIMIZED,
         0,
         {kShow, kChanging, kChanged, WM_SIZE, WM_MOVE, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS},
         maximized,
         false,
         true,
         SIZE_MAXIMIZED,
         maximizedClient},
        {SW_SHOWMAXIMIZED, 1, {}, maximized, false, true, std::nullopt, 0},
        {SW_MINIMIZE, 1, deactivatingStateChange, minimized, true, false, SIZE_MINIMIZED, 0},
        {SW_RESTORE, 1, activatingStateChange, maximized, false, true, SIZE_MAXIMIZED, maximizedClient},
        {SW_RESTORE, 1, stateChange, normal, false, false, SIZE_RESTORED, normalClient},
        {SW_SHOWNORMAL, 1, {}, normal, false, false, std::nullopt, 0},
        {SW_SHOWMINNOACTIVE, 1, stateChange, minimized, true, false, SIZE_MINIMIZED, 0},
        {SW_SHOWNOACTIVATE, 1, stateChange, normal, false, false, SIZE_RESTORED, normalClient},
        {SW_HIDE,
         1,
         {kShow, kChanging, kChanged, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS},
         normal,
         false,
         false,
         std::nullopt,
         0},
        {SW_SHOWMINIMIZED,
         0,
         {kShow, kChanging, kChanged, WM_SIZE, WM_MOVE, WM_NCACTIVATE, WM_ACTIVATE},
         minimized,
         true,
         false,
         SIZE_MINIMIZED,
         0},
        {SW_SHOWDEFAULT, 1, stateChange, normal, false, false, SIZE_RESTORED, normalClient},
    };
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW, nullptr, 0, normal);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        ClearLog();
        // The return value is the visibility before the command, so 0 is expected just for the
        // first step and for the one after SW_HIDE.
        EXPECT_EQ(ShowWindow(hwnd, step.command) != 0, step.wasVisible != 0);
        EXPECT_EQ(MessagesOf(hwnd), step.messages);
        ExpectRect(WindowRect(hwnd), step.rect);
        EXPECT_EQ(IsIconic(hwnd) != 0, step.iconic);
        EXPECT_EQ(IsZoomed(hwnd) != 0, step.zoomed);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        // The state is also kept in the style bits, which must agree with IsIconic and IsZoomed
        // after each step.
        EXPECT_EQ((style & WS_MINIMIZE) != 0, step.iconic);
        EXPECT_EQ((style & WS_MAXIMIZE) != 0, step.zoomed);
        const std::vector<LoggedMessage> sizes = SizesOf(hwnd);
        // Has to stop the test on a mismatch, because the first element is read below.
        ASSERT_EQ(sizes.size(), step.sizeType ? 1u : 0u);
        if (step.sizeType) {
            EXPECT_EQ(sizes[0].wParam, *step.sizeType);
            EXPECT_EQ(sizes[0].lParam, step.clientSize);
        }
    }
}

TEST_F(WindowShowStateTest, ChildMaximisesIntoItsParentsClientAreaAndMinimisesToItsBottomLeft) {
    HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{0, 0, 608, 427});  // client 600 x 400
    HWND child = Make(WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME, parent, 0, RECT{10, 10, 110, 110});
    RECT parentClient{};
    GetClientRect(parent, &parentClient);
    // The parent's 608 x 427 less 8 for the frame and 27 for frame and caption leaves 600 x 400.
    // The sums below build on these numbers, so the test ends here if they differ.
    ASSERT_EQ(parentClient.right, 600);
    ASSERT_EQ(parentClient.bottom, 400);

    ShowWindow(child, SW_SHOWMAXIMIZED);
    // For a child, the parent's client area takes the place of the work area. The frame again lies
    // 4 pixels beyond each edge, so the corner is -4, -4 in client coordinates, converted to the
    // screen for the comparison with the window rectangle.
    POINT corner{-4, -4};
    ClientToScreen(parent, &corner);
    RECT rect = WindowRect(child);
    EXPECT_EQ(rect.left, corner.x);
    EXPECT_EQ(rect.top, corner.y);
    EXPECT_EQ(rect.right - rect.left, 600 + 8);
    EXPECT_EQ(rect.bottom - rect.top, 400 + 8);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 600);
    // The frame lies outside the parent's client area, so the height loses just the caption: 400 -
    // 19 = 381.
    EXPECT_EQ(client.bottom, 400 - 19);

    ShowWindow(child, SW_SHOWMINNOACTIVE);
    // A minimised child is parked inside its parent, with its bottom edge on the bottom of the
    // client area, and not far off the screen like a top-level window.
    POINT parked{0, 400 - GetSystemMetrics(SM_CYMINIMIZED)};
    ClientToScreen(parent, &parked);
    rect = WindowRect(child);
    EXPECT_EQ(rect.left, parked.x);
    EXPECT_EQ(rect.top, parked.y);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 0) << "a minimised window has no client area";

    // The first call leads back to maximised, the state before the minimising, and the second to
    // the original 100 pixel wide rectangle at 10, 10.
    ShowWindow(child, SW_RESTORE);
    ShowWindow(child, SW_RESTORE);
    POINT origin{10, 10};
    ClientToScreen(parent, &origin);
    rect = WindowRect(child);
    EXPECT_EQ(rect.left, origin.x);
    EXPECT_EQ(rect.right - rect.left, 100);
}

TEST_F(WindowShowStateTest, PlacementKeepsTheNormalRectangleAndTheLastPositions) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, RECT{10, 20, 310, 220});
    WINDOWPLACEMENT wp{};
    // The length must be filled in before the call; a structure with length 0 is refused with
    // ERROR_INVALID_PARAMETER.
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    // The value -1 means that no position has been recorded yet, as the window has been neither
    // minimised nor maximised.
    EXPECT_EQ(wp.ptMinPosition.x, -1);
    EXPECT_EQ(wp.ptMaxPosition.x, -1);
    ExpectRect(wp.rcNormalPosition, RECT{10, 20, 310, 220});

    SetWindowPos(hwnd, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // a normal window's moves count
    // Maximising and then minimising records both positions and sets WPF_RESTORETOMAXIMIZED. The
    // normal rectangle is left alone by both and still shows the move above: 30, 40 with the old
    // size of 300 x 200.
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    ShowWindow(hwnd, SW_MINIMIZE);
    ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(wp.flags, WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(wp.ptMinPosition.x, -32000);
    EXPECT_EQ(wp.ptMaxPosition.x, -4);
    EXPECT_EQ(wp.ptMaxPosition.y, -4);
    ExpectRect(wp.rcNormalPosition, RECT{30, 40, 330, 240});

    // A new normal rectangle, a minimum position and the minimised state, then normal again.
    wp.flags = WPF_SETMINPOSITION;
    wp.showCmd = SW_SHOWMINNOACTIVE;
    wp.ptMinPosition = POINT{5, 900};
    wp.rcNormalPosition = RECT{50, 60, 250, 160};
    ASSERT_TRUE(SetWindowPlacement(hwnd, &wp));
    EXPECT_TRUE(IsIconic(hwnd));
    ExpectRect(WindowRect(hwnd), RECT{5, 900, 5 + 160, 900 + 24});
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(hwnd)) << "the new placement dropped WPF_RESTORETOMAXIMIZED";
    ExpectRect(WindowRect(hwnd), RECT{50, 60, 250, 160});

    wp.showCmd = SW_SHOWNORMAL;
    // A normal window takes its new rectangle at once, even one of 2 x 2 pixels, which is smaller
    // than its own frame and caption.
    wp.rcNormalPosition = RECT{1, 2, 3, 4};
    ASSERT_TRUE(SetWindowPlacement(hwnd, &wp));
    ExpectRect(WindowRect(hwnd), RECT{1, 2, 3, 4});
}

TEST_F(WindowShowStateTest, BadRequestsFailWithTheirErrors) {
    HWND hwnd = Make(WS_POPUP);
    HWND gone = Make(WS_POPUP);
    DestroyWindow(gone);
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    struct Case {
        const char* what;
        // The calls are wrapped as functions so that they run inside the loop, after the last
        // error has been reset, and not while the table is being built.
        std::function<BOOL()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"unknown show command", [&] { return ShowWindow(hwnd, 11); }, ERROR_INVALID_PARAMETER},
        {"show a stale window", [&] { return ShowWindow(gone, SW_SHOW); }, ERROR_INVALID_WINDOW_HANDLE},
        {"placement of a stale window", [&] { return GetWindowPlacement(gone, &wp); }, ERROR_INVALID_WINDOW_HANDLE},
        {"placement without length",
         [&] {
             // Zeroed and left without a length, which is the sole difference from a valid
             // request.
             WINDOWPLACEMENT bad{};
             return GetWindowPlacement(hwnd, &bad);
         },
         ERROR_INVALID_PARAMETER},
        {"null placement", [&] { return SetWindowPlacement(hwnd, nullptr); }, ERROR_INVALID_PARAMETER},
        {"placement with an unknown show command",
         [&] {
             // Starts from a copy with a valid length, so the unknown show command is what gets it
             // refused.
             WINDOWPLACEMENT bad = wp;
             bad.showCmd = 42;
             bad.rcNormalPosition = RECT{1, 1, 2, 2};
             return SetWindowPlacement(hwnd, &bad);
         },
         ERROR_INVALID_PARAMETER},
        {"set placement of a made-up window",
         [&] { return SetWindowPlacement(reinterpret_cast<HWND>(std::intptr_t{0x5555}), &wp); },
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        SetLastError(0);
        EXPECT_FALSE(c.call());
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(MessagesOf(nullptr).empty());
    }
    // The state queries answer false for a stale or null handle, the same as for a window in the
    // normal state, so false alone does not prove that the window exists.
    EXPECT_FALSE(IsIconic(gone));
    EXPECT_FALSE(IsZoomed(nullptr));
}

}  // namespace
}  // namespace orv::platform::win
