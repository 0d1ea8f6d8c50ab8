// The geometry commands through a program's validating entries: outer and client positions and
// sizes with docked bars, the locks, the frame switch, the embedded style, the minimised and
// restored placement, and painting suspension.

#include "gui/windows/placement/window_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/windows/hierarchy/window_z_order.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_kill.h"
#include "host/binding/command_binder.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

class WindowGeometry : public test::WindowCommandFixture {};

// Returns the frame's thickness on each side, not a position. An empty rectangle is grown by the
// frame, so left and top come out negative and are negated: {-8, -31, 8, 8} would give {8, 31, 8,
// 8}. The current styles are used, so a result taken before a style change no longer fits.
win::RECT Frame(const CQuonWnd* window) {
    win::RECT r{0, 0, 0, 0};
    win::AdjustWindowRectEx(&r, window->GetStyle(), 0, window->GetExStyle());
    return win::RECT{-r.left, -r.top, r.right, r.bottom};
}

TEST_F(WindowGeometry, ClientValuesLeaveOutTheFrameAndClientHeightsTheDockedBars) {
    struct Case {
        const char* what;
        int toolBar, statusBar;
    } cases[] = {{"no bars", 0, 0}, {"a 28-pixel tool bar", 28, 0}, {"a 20-pixel status bar", 0, 20}, {"both", 28, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuonWnd* window = Make(100, 80, 400, 300);
        if (c.toolBar) DockBarHost(window, GadgetKind::ToolBar, c.toolBar);
        if (c.statusBar) DockBarHost(window, GadgetKind::StatusBar, c.statusBar);
        const std::uintptr_t w = H(window);
        // Client measures the system's client area, which still contains the docked bars; the
        // commands' client heights are checked against it with the bars taken off.
        const win::RECT outer = Outer(window), client = Client(window), frame = Frame(window);
        EXPECT_EQ(cmd.GetWindowPosX(w, 0), outer.left);
        // The last argument chooses the terms: 0 asks for the outer value, 1 for the client value.
        EXPECT_EQ(cmd.GetWindowPosX(w, 1), outer.left + frame.left);
        EXPECT_EQ(cmd.GetWindowPosY(w, 1), outer.top + frame.top) << "the tool bar does not move the client top";
        EXPECT_EQ(cmd.GetWindowWidth(w, 0), outer.right - outer.left);
        EXPECT_EQ(cmd.GetWindowWidth(w, 1), client.right - client.left);
        EXPECT_EQ(cmd.GetWindowHeight(w, 0), outer.bottom - outer.top);
        EXPECT_EQ(cmd.GetWindowHeight(w, 1), client.bottom - client.top - c.toolBar - c.statusBar);
        win::RECT rect{};
        cmd.GetWindowRectangle(w, &rect, 1);
        // Unlike GetWindowPosY above, the client rectangle starts below the tool bar: with a
        // 28-pixel bar its top is 28 more than the system's client top.
        EXPECT_EQ(rect.top, client.top + c.toolBar);
        EXPECT_EQ(rect.bottom, client.bottom - c.statusBar);
        EXPECT_EQ(rect.left, client.left);
        cmd.GetWindowRectangle(w, nullptr, 1);  // writes nothing, reaches nothing

        // A client height of h gives a client area of h, the bars within it.
        cmd.SetWindowHeight(w, 150, 1);
        EXPECT_EQ(Client(window).bottom - Client(window).top, 150);
        // Setting and reading differ when bars are docked: with both, 150 is set and 150 - 28 - 20
        // = 102 is read back.
        EXPECT_EQ(cmd.GetWindowHeight(w, 1), 150 - c.toolBar - c.statusBar);
        KillQuonWindow(window);
    }
}

TEST_F(WindowGeometry, SettersKeepTheOtherValuesAndRaiseAChildToTheTopOfItsSiblings) {
    CQuonWnd* parent = Make(50, 50, 600, 400);
    CQuonWnd* a = Make(10, 10, 200, 150, parent);
    CQuonWnd* b = Make(40, 40, 200, 150, parent);
    const win::RECT frame = Frame(a);
    struct Step {
        const char* what;
        void (*set)(const client::CommandCells&, std::uintptr_t);
        // The steps build on each other, so each row holds the whole rectangle expected after it.
        // The x step moves a from 10 to 30, and the later rows keep 30 until the rectangle step
        // sets 5.
        int left, top, width, height;  // outer, in the parent's client area; top -1: client top 50
    } steps[] = {
        {"x", [](const client::CommandCells& c, std::uintptr_t w) { c.SetWindowPosX(w, 30, 0); }, 30, 10, 200, 150},
        {"client y", [](const client::CommandCells& c, std::uintptr_t w) { c.SetWindowPosY(w, 50, 1); }, 30, -1, 200,
         150},
        {"width", [](const client::CommandCells& c, std::uintptr_t w) { c.SetWindowWidth(w, 220, 0); }, 30, -1, 220,
         150},
        {"rectangle",
         [](const client::CommandCells& c, std::uintptr_t w) {
             win::RECT r{5, 6, 105, 86};
             c.SetWindowRectangle(w, &r, 0);
         },
         5, 6, 100, 80},
    };
    for (Step& s : steps) {
        // The outer top for a client top of 50 depends on the frame's thickness, which is known
        // only at run time, so -1 holds its place in the table.
        if (s.top == -1) s.top = 50 - frame.top;
        SetWindowToTopOnClick(*b, true);
        // Puts b back on top before each step without moving or sizing it. That leaves a at
        // position 1, so finding it at 0 afterwards is the setter's doing.
        win::SetWindowPos(b->GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        ASSERT_EQ(cmd.GetWindowZ(H(a)), 1) << s.what;
        s.set(cmd, H(a));
        win::RECT rect{};
        // For a child the rectangle comes back in the parent's client coordinates, the same terms
        // the setters take.
        cmd.GetWindowRectangle(H(a), &rect, 0);
        EXPECT_EQ(rect.left, s.left) << s.what;
        EXPECT_EQ(rect.top, s.top) << s.what;
        EXPECT_EQ(rect.right - rect.left, s.width) << s.what;
        EXPECT_EQ(rect.bottom - rect.top, s.height) << s.what;
        EXPECT_EQ(cmd.GetWindowZ(H(a)), 0) << s.what << ": on top of its siblings";
    }
    // Nothing is checked afterwards: the call with a null rectangle only has to return.
    cmd.SetWindowRectangle(H(a), nullptr, 0);
    // The children a and b are not killed separately; they go with their parent.
    KillQuonWindow(parent);
}

TEST_F(WindowGeometry, LockedDirectionsStayLockedWhileTheProgramStillResizes) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t w = H(window);
    cmd.SetWindowSizingAllowed(w, 2);
    EXPECT_EQ(cmd.GetWindowSizingAllowed(w), 2);
    EXPECT_TRUE(window->GetStyle() & win::WS_THICKFRAME) << "one direction still sizes";
    cmd.SetWindowWidth(w, 340, 0);
    EXPECT_EQ(cmd.GetWindowWidth(w, 0), 340) << "the program's own change goes through";
    EXPECT_EQ(cmd.GetWindowSizingAllowed(w), 2) << "and the lock stays";
    cmd.SetWindowSizingAllowed(w, 0);
    EXPECT_FALSE(window->GetStyle() & win::WS_THICKFRAME) << "both locked: no sizing frame";
    // The sizing frame is gone by now, so the client size comes out right only if the setter adds
    // the frame that goes with the present style. Adding the earlier frame could miss 250 and 120.
    cmd.SetWindowWidth(w, 250, 1);
    cmd.SetWindowHeight(w, 120, 1);
    EXPECT_EQ(cmd.GetWindowWidth(w, 1), 250) << "the client size asked for, with the frame the window keeps";
    EXPECT_EQ(cmd.GetWindowHeight(w, 1), 120);
    EXPECT_FALSE(window->GetStyle() & win::WS_THICKFRAME);

    cmd.SetWindowMovementAllowed(w, 2);
    EXPECT_EQ(cmd.GetWindowMovementAllowed(w), 2);
    // The movement lock binds the program's own calls, unlike the sizing lock above: x stays at
    // the 100 it was created with although 10 is asked for, while y goes to 20.
    cmd.SetWindowPosX(w, 10, 0);
    cmd.SetWindowPosY(w, 20, 0);
    EXPECT_EQ(cmd.GetWindowPosX(w, 0), 100) << "horizontal moving is locked";
    EXPECT_EQ(cmd.GetWindowPosY(w, 0), 20);
    cmd.SetWindowMovementAllowed(w, 3);
    KillQuonWindow(window);
}

TEST_F(WindowGeometry, TheFrameSwitchKeepsTheClientAreaAndADockedToolBarShiftsIt) {
    for (const int toolBar : {0, 28}) {
        SCOPED_TRACE(toolBar);
        CQuonWnd* window = Make(100, 100, 300, 200);
        if (toolBar) DockBarHost(window, GadgetKind::ToolBar, toolBar);
        const std::uintptr_t w = H(window);
        const win::RECT before = Client(window);
        cmd.SetWindowHasFrame(w, 0);
        EXPECT_FALSE(cmd.GetWindowHasFrame(w));
        win::RECT after = Client(window);
        EXPECT_EQ(after.left, before.left);
        // With a 28-pixel bar the client top moves down by 28 while the bottom stays, so the
        // client area loses 28 pixels of height. Without a bar nothing moves.
        EXPECT_EQ(after.top, before.top + toolBar);
        EXPECT_EQ(after.bottom, before.bottom);
        // The region keeps the client area only.
        win::HRGN region = win::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(win::GetWindowRgn(window->GetSafeHwnd(), region), win::ERROR);
        win::RECT box{};
        win::GetRgnBox(region, &box);
        const win::RECT outer = Outer(window);
        // A window region is measured from the window's outer top left corner, so the client's
        // screen position is taken relative to that corner.
        EXPECT_EQ(box.left, after.left - outer.left);
        EXPECT_EQ(box.top, after.top - outer.top);
        EXPECT_EQ(box.right - box.left, after.right - after.left);

        cmd.SetWindowHasFrame(w, 1);
        EXPECT_TRUE(cmd.GetWindowHasFrame(w));
        after = Client(window);
        // Switching the frame back on shifts the top by the bar's height again, 2 * 28 = 56 in
        // all, so off and on is an exact round trip only without a tool bar.
        EXPECT_EQ(after.top, before.top + 2 * toolBar);
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(win::GetWindowRgn(window->GetSafeHwnd(), region), win::ERROR) << "the region is gone";
        KillQuonWindow(window);
    }
}

TEST_F(WindowGeometry, TheEmbeddedStyleMakesAFixedFramelessPanelAtItsOuterPlace) {
    for (const int keep : {0, 1}) {
        SCOPED_TRACE(keep);
        CQuonWnd* window = Make(100, 100, 300, 200);
        // The outer rectangle once the frame is gone is where the client area goes.
        cmd.SetWindowHasFrame(H(window), 0);
        // Both rectangles are read before the embedding call, since that call may move the window
        // and they say where it should end up.
        const win::RECT outer = Outer(window);
        const win::RECT client = Client(window);
        cmd.SetWindowEmbedStyle(H(window), keep);
        EXPECT_FALSE(cmd.GetWindowHasFrame(H(window)));
        EXPECT_EQ(cmd.GetWindowSizingAllowed(H(window)), 0);
        EXPECT_TRUE(window->moreFlags & kWindowNoRaiseOnClick);
        // With keep at 1 the client area goes to the old outer corner; with 0 it stays at its old
        // client corner. Only the corner is compared, not the size.
        const win::RECT expected = keep ? outer : client;
        EXPECT_EQ(Client(window).left, expected.left);
        EXPECT_EQ(Client(window).top, expected.top);
        KillQuonWindow(window);
    }
}

TEST_F(WindowGeometry, RestoreAndMinimisePositionsRoundTripInOuterAndClientTerms) {
    CQuonWnd* window = Make(100, 100, 300, 200);
    const std::uintptr_t w = H(window);
    const win::RECT frame = Frame(window);
    // Each row pairs a setter with its getter as member pointers, so one loop can run all six
    // through both outer and client terms.
    struct Case {
        const char* what;
        void (client::CommandCells::*set)(std::uintptr_t, std::int32_t, std::int32_t) const;
        std::int32_t (client::CommandCells::*get)(std::uintptr_t, std::int32_t) const;
        int value;
    } cases[] = {
        {"restore x", &client::CommandCells::SetWindowRestorePosX, &client::CommandCells::GetWindowRestorePosX, 40},
        {"restore y", &client::CommandCells::SetWindowRestorePosY, &client::CommandCells::GetWindowRestorePosY, 30},
        {"restore width", &client::CommandCells::SetWindowRestoreWidth, &client::CommandCells::GetWindowRestoreWidth,
         250},
        {"restore height", &client::CommandCells::SetWindowRestoreHeight, &client::CommandCells::GetWindowRestoreHeight,
         160},
        {"minimise x", &client::CommandCells::SetWindowMinimizePosX, &client::CommandCells::GetWindowMinimizePosX, 500},
        {"minimise y", &client::CommandCells::SetWindowMinimizePosY, &client::CommandCells::GetWindowMinimizePosY, 600},
    };
    for (const Case& c : cases)
        for (const int client : {0, 1}) {
            (cmd.*c.set)(w, c.value, client);
            // Read back right after the set, because a later set may change an earlier value:
            // moving the left edge also changes the width.
            EXPECT_EQ((cmd.*c.get)(w, client), c.value) << c.what << (client ? " (client)" : "");
        }
    // The client x lies one left frame to the right of the outer x, and the client width leaves
    // out the frame on both sides.
    EXPECT_EQ(cmd.GetWindowRestorePosX(w, 1), cmd.GetWindowRestorePosX(w, 0) + frame.left);
    EXPECT_EQ(cmd.GetWindowRestoreWidth(w, 1), cmd.GetWindowRestoreWidth(w, 0) - frame.left - frame.right);

    // The right edge stays when the left one moves; a normal window moves there at once.
    cmd.SetWindowRestoreWidth(w, 300, 0);
    // The loop last set the restore x to 40 in client terms, so the outer value here is 40 -
    // frame.left. With a frame of 8 that is 32, and moving the left edge to 0 makes the width 300
    // + 32 = 332.
    const int left = cmd.GetWindowRestorePosX(w, 0);
    cmd.SetWindowRestorePosX(w, 0, 0);
    EXPECT_EQ(cmd.GetWindowRestorePosX(w, 0), 0);
    EXPECT_EQ(cmd.GetWindowRestoreWidth(w, 0), 300 + left);
    EXPECT_EQ(Outer(window).left, 0);

    // A minimised window goes to the minimised position set.
    cmd.SetWindowMinimized(w);
    // The loop's last pass used client terms, so the 500 and 600 it stored lie one frame inside
    // the outer corner.
    EXPECT_EQ(Outer(window).left, 500 - frame.left);
    EXPECT_EQ(Outer(window).top, 600 - frame.top);
    // Ends the minimised state, so the part below starts from a restored window.
    cmd.SetWindowRestored(w);

    // A hidden window stays hidden.
    cmd.SetWindowVisible(w, 0, 0);
    // Changing a stored placement must not show the window as a side effect, yet the new value has
    // to be kept.
    cmd.SetWindowRestorePosY(w, 70, 0);
    EXPECT_FALSE(cmd.GetWindowVisible(w));
    EXPECT_EQ(cmd.GetWindowRestorePosY(w, 0), 70);
    KillQuonWindow(window);
}

// Counts the paint messages that the recorded windows get.
std::vector<std::uintptr_t> g_painted;
// Logs one entry per paint message and ignores the rest, so the number of entries for a handle is
// its number of paints. The list is global because the hook gets no context of its own.
void RecordPaint(std::uintptr_t window, std::uint32_t message, std::uintptr_t, std::intptr_t) {
    if (message == win::WM_PAINT) g_painted.push_back(window);
}

TEST_F(WindowGeometry, RedrawSuspensionNestsAndItsEndRedrawsTheWindowAndWhatLiesUnderIt) {
    CQuonWnd* under = Make(100, 100, 300, 200);
    // Created second, this window lies over the first. They share the area from (150, 150) to
    // (400, 300), so redrawing what lies beneath has something to repaint.
    CQuonWnd* window = Make(150, 150, 300, 200);
    under->messageHook = &RecordPaint;
    window->messageHook = &RecordPaint;
    // Paints due from creating the windows are used up here, so they cannot turn up in the first
    // step's count.
    win::PumpPendingMessages();
    const std::uintptr_t w = H(window);
    struct Step {
        int on;
        bool redraw;        // GetWindowRedraw afterwards
        bool paintsAtOnce;  // the window and the one under it are painted by the call itself
    } steps[] = {{0, false, false}, {0, false, false}, {1, false, false}, {1, true, true}, {1, true, false}};
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        g_painted.clear();
        cmd.SetWindowRedraw(w, s.on);
        EXPECT_EQ(cmd.GetWindowRedraw(w) != 0, s.redraw);
        const auto paints = [](std::uintptr_t window) {
            return std::count(g_painted.begin(), g_painted.end(), window);
        };
        // No messages are pumped between the command and this check, so a paint that was merely
        // queued would not be counted.
        EXPECT_EQ(paints(w) > 0, s.paintsAtOnce);
        EXPECT_EQ(paints(H(under)) > 0, s.paintsAtOnce) << "the window under it";
        if (!s.redraw) {
            // Marks the whole window for painting and pumps, which would normally bring a paint
            // message; while suspended, none may reach either window.
            win::InvalidateRect(window->GetSafeHwnd(), nullptr, 1);
            win::PumpPendingMessages();
            EXPECT_TRUE(g_painted.empty()) << "no painting while suspended";
        }
    }
    // The hooks come off before the kills, so painting caused by closing the windows is not
    // logged.
    under->messageHook = nullptr;
    window->messageHook = nullptr;
    KillQuonWindow(window);
    KillQuonWindow(under);
}

}  // namespace
}  // namespace orv::gui
