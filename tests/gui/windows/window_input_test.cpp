// Keyboard and mouse input from the injection calls through the window procedure to the input
// commands, as a program polls them; and the window procedure's size, placement and close rules.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_memory.h"
#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_creation.h"
#include "gui/windows/objects/window_kill.h"
#include "gui/windows/procedure/notifications.h"
#include "gui/windows/procedure/window_procedure.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/state/host_ports.h"
#include "host/app/state/host_state.h"
#include "platform/clock/engine_clock.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "services/input/input_state.h"
#include "tests/gui/windows/window_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

// Drives injected keys, clicks, moves and wheel turns through the message queue into the window
// procedure, then polls the input commands as a program would. Injection only queues a message, so
// a test has to pump before it reads; SetWindowPos and SendMessage act at once and need no pump.
// Input is recorded twice, globally under target 0 and for the window that received it, and
// reading one record leaves the other alone. SetUp gives the fixture's window the activation and
// the focus, without which injected keys would not reach it. The later tests hang callbacks on a
// window and watch which size, placement and close messages call them, and the last test checks
// the scroll arithmetic without any window.
class WindowInput : public test::WindowFixture {
 protected:
    void SetUp() override {
        WindowFixture::SetUp();
        window = Make(100, 100, 400, 300);
        win::SetActiveWindow(Hwnd(window));
        win::SetFocus(Hwnd(window));
    }

    // Pumps after every single key, so the state can be read as soon as this returns and several
    // keys keep their order.
    static void Key(int scan, bool extended, bool down) {
        if (down)
            win::InjectKeyDown(scan, extended);
        else
            win::InjectKeyUp(scan, extended);
        win::PumpPendingMessages();
    }
    // Taking the log also empties it, so a second call returns an empty string. The command hands
    // out engine memory that the caller owns: the text is copied first and then released with
    // FreeEngineMemory.
    std::string TakeKeyLog(std::uintptr_t target) {
        char* text = nullptr;
        cmd.GetKeyLog(&text, target);
        std::string result = text != nullptr ? text : "<null>";
        FreeEngineMemory(text);
        return result;
    }

    // Must stay declared before cmd, because members are initialised in this order and cmd is
    // built from bound.
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
    CQuonWnd* window = nullptr;
};

TEST_F(WindowInput, AHeldKeyRepeatsButCountsOnePressGloballyAndForItsWindow) {
    const std::uintptr_t handle = window->Handle();
    // Six key-down messages without a release between them are one press held down, so the hit
    // count must be 1 and not 6.
    for (int i = 0; i < 6; ++i) Key(0x1E, false, true);  // A, five repeats
    EXPECT_EQ(cmd.KeyDown(0x1E, 0), 1);
    EXPECT_EQ(cmd.KeyDown(0x1E, handle), 1);
    EXPECT_EQ(cmd.KeyHit(0x1E, 0), 1);
    EXPECT_EQ(cmd.KeyHit(0x1E, 0), 0) << "reading resets the count";
    EXPECT_EQ(cmd.KeyHit(0x1E, handle), 1) << "the window's count is its own";
    Key(0x1E, false, false);
    EXPECT_EQ(cmd.KeyDown(0x1E, 0), 0);
    EXPECT_EQ(cmd.KeyDown(0x1E, handle), 0);
    // 0, 257 and -1 lie just outside the range of key codes or below it, and have to read as 0
    // instead of reaching past the key table.
    for (int outside : {0, 257, -1}) EXPECT_EQ(cmd.KeyHit(outside, 0), 0) << outside;
}

// The extended flag adds 128 to the scan code, which keeps two keys with the same scan code apart:
// 0x1D is 29 plain and 157 extended, 0x38 is 56 and 184.
TEST_F(WindowInput, ExtendedKeysReadTheirScanCodePlus128) {
    struct Case {
        int scan;
        bool extended;
        int code;
    } cases[] = {{0x1D, false, 29}, {0x1D, true, 157}, {0x48, true, 200}, {0x38, false, 56}, {0x38, true, 184}};
    for (const Case& c : cases) {
        Key(c.scan, c.extended, true);
        EXPECT_EQ(cmd.GetLastKeyHit(0), c.code) << c.scan << (c.extended ? " extended" : "");
        EXPECT_EQ(cmd.KeyDown(c.code, 0), 1) << c.code;
        // Computes the twin code, 157 for 29 and 29 for 157, to show that a press marks one of the
        // two forms and not both.
        EXPECT_EQ(cmd.KeyDown(c.extended ? c.code - 128 : c.code + 128, 0), 0) << "the other form stays up";
        Key(c.scan, c.extended, false);
        EXPECT_EQ(cmd.KeyDown(c.code, 0), 0) << c.code;
    }
    EXPECT_EQ(cmd.GetLastKeyHit(0), 0) << "read once, then 0";
}

TEST_F(WindowInput, GetLastKeyDownFollowsTheLastPressWhileItIsHeld) {
    Key(0x1E, false, true);  // A
    Key(0x30, false, true);  // B
    EXPECT_EQ(cmd.GetLastKeyDown(0), 0x30);
    Key(0x30, false, false);
    // Only the latest press is remembered. Releasing it gives 0 and does not fall back to an older
    // key that is still down.
    EXPECT_EQ(cmd.GetLastKeyDown(0), 0) << "A is still held, but it was not the last press";
    EXPECT_EQ(cmd.GetLastKeyDown(window->Handle()), 0);
    Key(0x2E, false, true);  // C
    Key(0x1E, false, false);
    // Releasing A, an older key, must not disturb C, which is now the latest press.
    EXPECT_EQ(cmd.GetLastKeyDown(0), 0x2E);
    Key(0x2E, false, false);
}

TEST_F(WindowInput, TypedTextReachesTheLogsThatAreOn) {
    const std::uintptr_t handle = window->Handle();
    // Turns logging on for the global log alone; the window's own log stays off, which the checks
    // below rely on.
    cmd.UseKeyLogging(1, 0);
    for (int scan : {0x23, 0x17, 0x0E}) {  // h, i, backspace
        Key(scan, false, true);
        Key(scan, false, false);
    }
    // Queues a character without any key press, so the log is shown to be fed by characters and
    // not by scan codes.
    win::InjectCharacter('!');
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.GetKeyLogSize(handle), 0) << "the window does not log";
    // The backspace is stored as a character of its own and does not erase the i: h, i, \b and !
    // make 4.
    EXPECT_EQ(cmd.GetKeyLogSize(0), 4);
    EXPECT_EQ(TakeKeyLog(0), "hi\b!");
    EXPECT_EQ(TakeKeyLog(0), "");
    // The handle names a window whose logging is off, so the text ends up in the global log and
    // the window's log stays empty.
    cmd.SetKeyLog("kept", handle);
    EXPECT_EQ(TakeKeyLog(0), "kept") << "a window that does not log leaves its log alone";
    EXPECT_EQ(TakeKeyLog(handle), "");
}

TEST_F(WindowInput, ADoubleClickCountsTwoPressesAndOneDoubleHit) {
    const win::POINT inside = ClientToScreenPoint(window, 50, 40);
    win::InjectClick(inside.x, inside.y);
    // The test clock moves only when told to, so 100 ms separate the two clicks however slowly the
    // test runs.
    platform::clock::AdvanceTestClock(100);
    win::InjectClick(inside.x, inside.y);
    win::PumpPendingMessages();
    for (std::uintptr_t target : {std::uintptr_t{0}, window->Handle()}) {
        // The second press of a double click arrives as a double-click message in place of an
        // ordinary press, so it has to be counted both as a hit and as a double hit.
        EXPECT_EQ(cmd.MouseHit(1, target), 2) << target;
        EXPECT_EQ(cmd.MouseDoubleHit(1, target), 1) << target;
        EXPECT_EQ(cmd.MouseRelease(1, target), 2) << target;
        EXPECT_EQ(cmd.MouseDown(1, target), 0) << target;
    }
    EXPECT_EQ(win::GetCapture(), nullptr) << "the release gave the capture back";
    // Too slow for a double click.
    win::InjectClick(inside.x, inside.y);
    platform::clock::AdvanceTestClock(win::kDoubleClickMs + 1);
    win::InjectClick(inside.x, inside.y);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseHit(1, 0), 2);
    // Covers two pairs: the first slow click comes right after the finished double click and must
    // not join it, and the second comes one millisecond too late for the first.
    EXPECT_EQ(cmd.MouseDoubleHit(1, 0), 0);
    for (int outside : {0, 4}) EXPECT_EQ(cmd.MouseHit(outside, 0), 0) << outside;
}

TEST_F(WindowInput, APressCapturesTheMouseForItsWindowUntilTheRelease) {
    const win::POINT inside = ClientToScreenPoint(window, 10, 10);
    win::InjectMouseMove(inside.x, inside.y);
    win::InjectMouseButton(1, true);
    win::PumpPendingMessages();
    EXPECT_EQ(win::GetCapture(), Hwnd(window));
    // Injection numbers the buttons from 0 and the commands number them from 1, so injected button
    // 1 is read as button 2.
    EXPECT_EQ(cmd.MouseDown(2, window->Handle()), 1);
    // Without the capture, the release at this point would go to whatever lies under the pointer,
    // and the window would believe its button still held.
    win::InjectMouseMove(1500, 900);  // far outside, still the window's
    win::InjectMouseButton(1, false);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseRelease(2, window->Handle()), 1);
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST_F(WindowInput, TheWheelStopsAtItsLimitsWhileItTurns) {
    EXPECT_EQ(cmd.GetMouseLimitHighZ(), 17895697);
    EXPECT_EQ(cmd.GetMouseLimitLowZ(), -17895697);
    cmd.SetMouseLimitZ(-2, 3);
    // Each WHEEL_DELTA is one step of the wheel. Ten steps up from the start would pass the limit
    // of 3, where the position has to stop.
    for (int i = 0; i < 10; ++i) win::InjectMouseWheel(win::WHEEL_DELTA);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseZ(), 3);
    cmd.SetMouseZ(10);
    EXPECT_EQ(cmd.MouseZ(), 10) << "setting the wheel is not clamped";
    // One step down from 10 gives 9, still above the upper limit, so the turn brings the position
    // to 3.
    win::InjectMouseWheel(-win::WHEEL_DELTA);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseZ(), 3) << "the next turn clamps again";
    // Eight steps down from 3 would reach -5; the lower limit holds the position at -2.
    for (int i = 0; i < 8; ++i) win::InjectMouseWheel(-win::WHEEL_DELTA);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseZ(), -2);
}

TEST_F(WindowInput, WhatAWindowHoldsDownIsNoLongerHeldOnceTheWindowGoes) {
    CQuonWnd* other = Make(600, 100, 200, 200);
    const win::POINT inside = ClientToScreenPoint(window, 50, 50);
    Move(inside.x, inside.y);
    win::InjectMouseButton(0, true);
    win::PumpPendingMessages();
    Key(0x1E, false, true);  // A, into the window that has the focus
    // Moving the focus without releasing anything leaves A and the mouse button held by window,
    // while B goes to other. Killing window must drop the first two and leave B alone.
    win::SetActiveWindow(Hwnd(other));
    win::SetFocus(Hwnd(other));
    Key(0x30, false, true);  // B, into the other window
    ASSERT_EQ(cmd.KeyDown(0x1E, 0), 1);
    ASSERT_EQ(cmd.MouseDown(1, 0), 1);
    KillQuonWindow(window);
    EXPECT_EQ(cmd.KeyDown(0x1E, 0), 0) << "its release can no longer reach the window";
    EXPECT_EQ(cmd.MouseDown(1, 0), 0);
    EXPECT_EQ(cmd.KeyDown(0x30, 0), 1) << "held in a window that stays";
    EXPECT_EQ(cmd.GetLastKeyDown(0), 0x30);
    // Held state and counts are kept apart: the kill clears what is down but does not undo a press
    // already counted, nor invent a release.
    EXPECT_EQ(cmd.KeyHit(0x1E, 0), 1) << "the press still counts";
    EXPECT_EQ(cmd.MouseRelease(1, 0), 0) << "no release is counted";
    // The real releases come later, to the other window or to none.
    win::InjectMouseButton(0, false);
    // Releases that come after their window has gone must leave the keys and the button up,
    // without disturbing the state.
    Key(0x1E, false, false);
    Key(0x30, false, false);
    EXPECT_EQ(cmd.KeyDown(0x1E, 0), 0);
    EXPECT_EQ(cmd.KeyDown(0x30, 0), 0);
    EXPECT_EQ(cmd.MouseDown(1, 0), 0);
}

TEST_F(WindowInput, MouseLimitsHoldTheCursorOnlyAtTheMainLoopStep) {
    cmd.SetMouseLimitX(100, 200, 0);
    // A limit of -1 means none on that side, so y has only an upper limit of 300 and the third
    // case keeps its y of 0.
    cmd.SetMouseLimitY(-1, 300, 0);
    struct Case {
        int x, y;
        int expectX, expectY;
    } cases[] = {{50, 500, 100, 300}, {150, 150, 150, 150}, {900, 0, 200, 0}};
    for (const Case& c : cases) {
        cmd.SetMousePos(c.x, c.y, 0);
        EXPECT_EQ(cmd.MouseX(0), c.x) << "not before the step";
        // Clamping happens here and not in SetMousePos: (50, 500) reads back as set until this
        // call, which brings it to (100, 300).
        host::Engine().ApplyMouseLimits();
        EXPECT_EQ(cmd.MouseX(0), c.expectX) << c.x << "," << c.y;
        EXPECT_EQ(cmd.MouseY(0), c.expectY) << c.x << "," << c.y;
    }
    win::RECT client{};
    win::GetClientRect(Hwnd(window), &client);
    const win::POINT origin = ClientToScreenPoint(window, 0, 0);
    cmd.SetMouseLimitToWindow(window->Handle());
    EXPECT_EQ(cmd.GetMouseLimitLowX(), origin.x);
    // The limits are inclusive while the right and bottom of the client rectangle lie one past the
    // last pixel, hence the minus one.
    EXPECT_EQ(cmd.GetMouseLimitHighX(), origin.x + client.right - 1);
    EXPECT_EQ(cmd.GetMouseLimitLowY(), origin.y);
    EXPECT_EQ(cmd.GetMouseLimitHighY(), origin.y + client.bottom - 1);
    // A handle of 0 lifts the limits again, which reads as -1.
    cmd.SetMouseLimitToWindow(0);
    EXPECT_EQ(cmd.GetMouseLimitLowX(), -1);
    EXPECT_EQ(cmd.GetMouseLimitHighY(), -1);
}

TEST_F(WindowInput, MouseCoordinatesOfAWindowAreItsClientCoordinates) {
    CQuonWnd* child = Make(20, 30, 100, 80, window);
    const win::POINT inChild = ClientToScreenPoint(child, 5, 6);
    cmd.SetMousePos(5, 6, child->Handle());
    EXPECT_EQ(cmd.MouseX(0), inChild.x);
    EXPECT_EQ(cmd.MouseY(0), inChild.y);
    EXPECT_EQ(cmd.MouseX(child->Handle()), 5);
    // Setting one coordinate has to read the other back in the same window's client coordinates,
    // or y would shift by the window's position on the screen.
    cmd.SetMouseX(9, child->Handle());
    EXPECT_EQ(cmd.MouseX(child->Handle()), 9);
    EXPECT_EQ(cmd.MouseY(child->Handle()), 6) << "the other coordinate is kept";
    EXPECT_EQ(cmd.GetWindowUnderMouse(), child->Handle());
    cmd.SetMousePos(1, 1, window->Handle());
    EXPECT_EQ(cmd.GetWindowUnderMouse(), window->Handle());
    // This point lies outside the fixture's window, which starts at 100, 100 and is 400 by 300, so
    // no window is reported.
    cmd.SetMousePos(1900, 1000, 0);
    EXPECT_EQ(cmd.GetWindowUnderMouse(), 0u);
}

TEST_F(WindowInput, MovesAreFlaggedPerWindowAndGloballyByPosition) {
    const win::POINT inside = ClientToScreenPoint(window, 10, 10);
    EXPECT_EQ(cmd.MouseMove(window->Handle()), 0);
    win::InjectMouseMove(inside.x, inside.y);
    win::PumpPendingMessages();
    EXPECT_EQ(cmd.MouseMove(window->Handle()), 1);
    // Reading the flag resets it, separately for the window and for target 0: the global flag is
    // still set on the next line.
    EXPECT_EQ(cmd.MouseMove(window->Handle()), 0);
    EXPECT_EQ(cmd.MouseMove(0), 1);
    EXPECT_EQ(cmd.MouseMove(0), 0);
    // Drops the movement left over from the injected move, so the speeds below measure MoveMouse
    // alone.
    cmd.FlushMouse(0);
    cmd.MoveMouse(3, -2);
    EXPECT_EQ(cmd.MouseSpeedX(), 3);
    EXPECT_EQ(cmd.MouseSpeedY(), -2);
    // Reading a speed resets it, so without another move the next reading is 0.
    EXPECT_EQ(cmd.MouseSpeedX(), 0);
}

// A move or a place past the ends of the coordinate range puts the pointer where the far edge in
// that direction does, never on the other side (the sums would wrap round).
TEST_F(WindowInput, PointerMovesAndPlacesPastTheRangeStopAtItsEnds) {
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    const auto where = [&] { return std::pair{cmd.MouseX(0), cmd.MouseY(0)}; };
    // Places the pointer directly on the screen to learn where the platform stops it at two
    // opposite corners. The cases below have to end at the same points, whatever the screen size
    // is.
    cmd.SetMousePos(kMost, kLeast, 0);
    const auto farRightTop = where();
    cmd.SetMousePos(kLeast, kMost, 0);
    const auto farLeftBottom = where();
    // If both corners were the same point, a move that wrapped round to the wrong side would still
    // pass.
    ASSERT_NE(farRightTop, farLeftBottom);
    CQuonWnd* child = Make(20, 30, 100, 80, window);
    struct Case {
        const char* what;
        std::function<void()> place;
        std::pair<std::int32_t, std::int32_t> expected;
    };
    // The cases capture the locals by reference, so they need std::function here and not a plain
    // function pointer.
    const Case cases[] = {
        {"moved right and up", [&] { cmd.MoveMouse(kMost, kLeast); }, farRightTop},
        {"moved left and down", [&] { cmd.MoveMouse(kLeast, kMost); }, farLeftBottom},
        {"placed in a window, right and up", [&] { cmd.SetMousePos(kMost, kLeast, child->Handle()); }, farRightTop},
        {"placed in a window, left and down", [&] { cmd.SetMousePos(kLeast, kMost, child->Handle()); }, farLeftBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 10 makes the sum leave the range: 10 plus the greatest 32-bit value would
        // wrap to -2147483639, far to the left. In the window cases, the child's position on the
        // screen plays the same part.
        cmd.SetMousePos(10, 10, 0);
        c.place();
        EXPECT_EQ(where(), c.expected);
    }
}

TEST_F(WindowInput, AMessageBoxClearsHeldKeysAndButtonsButKeepsCounts) {
    Key(0x1E, false, true);
    // Calls the port directly, with no message box shown, since clearing the held state is the
    // part under test.
    host::GetHostPorts().clearInputDownStates();
    EXPECT_EQ(cmd.KeyDown(0x1E, 0), 0);
    EXPECT_EQ(cmd.KeyHit(0x1E, 0), 1);
    Key(0x1E, false, false);
}

TEST_F(WindowInput, HidingThePointerTwiceAndShowingItOnceShowsIt) {
    // ShowCursor returns the display count after its change, so showing once and subtracting 1
    // gives the count as it was; the hide on the next line takes the probe back. The checks below
    // read the count in the same way.
    const int start = win::ShowCursor(1) - 1;
    win::ShowCursor(0);
    cmd.HidePointer();
    cmd.HidePointer();
    // Two hides lower the platform's count by one only. If each lowered it, the single ShowPointer
    // below would leave the pointer hidden.
    EXPECT_EQ(win::ShowCursor(1) - 1, start - 1);
    win::ShowCursor(0);
    cmd.ShowPointer();
    EXPECT_EQ(win::ShowCursor(1) - 1, start);
    win::ShowCursor(0);
}

// --- the window procedure's rules

int g_calls = 0;
// The callbacks are plain functions without captures, so the calls are counted in a global that
// each test has to reset first.
void CountCall(std::uintptr_t) { ++g_calls; }

TEST_F(WindowInput, EveryPlainResizeOfARestoredWindowCallsTheRestoreCallback) {
    g_calls = 0;
    window->restoreCallback = CountCall;
    // Each size differs from the one before it, in width, height or both, so every step is a real
    // change and must add exactly one call.
    const int sizes[][2] = {{300, 200}, {320, 200}, {320, 260}};
    int expected = 0;
    for (const auto& size : sizes) {
        win::SetWindowPos(Hwnd(window), nullptr, 0, 0, size[0], size[1], win::SWP_NOMOVE | win::SWP_NOZORDER);
        EXPECT_EQ(g_calls, ++expected) << size[0] << "x" << size[1];
    }
    EXPECT_TRUE(window->flags & kWindowRestored);
}

// Holds the values as the callback received them, before it changed any; client is 0 for the outer
// rectangle and 1 for the client one.
struct ModifyCall {
    std::int32_t x, y, width, height, client;
};
std::vector<ModifyCall> g_modifyCalls;
// The pointers let the callback change the placement before it takes effect. The values are stored
// before the 7 is added, so the first record still shows the x that was asked for.
void RecordModify(std::uintptr_t, std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height,
                  std::int32_t client) {
    g_modifyCalls.push_back({*x, *y, *width, *height, client});
    if (client == 0) *x += 7;  // the outer call's change shows in the client call
}

TEST_F(WindowInput, TheModifyCallbackSeesTheOuterThenTheClientRectangle) {
    g_modifyCalls.clear();
    window->modifyCallback = RecordModify;
    win::SetWindowPos(Hwnd(window), nullptr, 150, 160, 300, 200, win::SWP_NOZORDER);
    ASSERT_EQ(g_modifyCalls.size(), 2u);
    win::RECT frame{0, 0, 0, 0};
    // Run on an empty rectangle, this yields the frame's thickness with negative left and top.
    // Subtracting frame.left therefore moves inwards: with a left of -8, the client x would be 157
    // + 8 = 165.
    win::AdjustWindowRectEx(&frame, window->GetStyle(), 0, window->GetExStyle());
    EXPECT_EQ(g_modifyCalls[0].client, 0);
    EXPECT_EQ(g_modifyCalls[0].x, 150);
    EXPECT_EQ(g_modifyCalls[0].width, 300);
    EXPECT_EQ(g_modifyCalls[1].client, 1);
    EXPECT_EQ(g_modifyCalls[1].x, 157 - frame.left);
    EXPECT_EQ(g_modifyCalls[1].y, 160 - frame.top);
    EXPECT_EQ(g_modifyCalls[1].width, 300 - (frame.right - frame.left));
    win::RECT rect{};
    win::GetWindowRect(Hwnd(window), &rect);
    EXPECT_EQ(rect.left, 157) << "the change is applied";
    window->modifyCallback = nullptr;
}

TEST_F(WindowInput, ForbiddenMovesAndSizesKeepTheirValues) {
    win::RECT before{};
    win::GetWindowRect(Hwnd(window), &before);
    // One flag blocks the horizontal move and the other the change of height; the width is left
    // free and must still become 200.
    window->flags |= kWindowNoMoveX | kWindowNoSizeY;
    win::SetWindowPos(Hwnd(window), nullptr, 10, 20, 200, 100, win::SWP_NOZORDER);
    win::RECT after{};
    win::GetWindowRect(Hwnd(window), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top) << "a refused height change keeps y too";
    EXPECT_EQ(after.right - after.left, 200);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(WindowInput, TheMainWindowIgnoresWmClose) {
    CQuonWnd* main = Make(0, 0, 0, 0);
    host::Host().mainWindow = main;
    // SendMessage returns after the window procedure has run, so the window can be checked at
    // once, first with the platform and then in the runtime's handle table.
    EXPECT_EQ(win::SendMessage(Hwnd(main), win::WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(win::IsWindow(Hwnd(main)));
    EXPECT_NE(WindowFromHandle(main->Handle()), nullptr);
    host::Host().mainWindow = nullptr;
}

// Looks only for a quit message on the thread and removes it, so a second call would not find the
// same one again.
bool QuitPosted() {
    win::MSG msg;
    if (!win::PeekMessage(&msg, win::kThreadMessagesOnly, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) return false;
    return msg.message == win::WM_QUIT;
}

TEST_F(WindowInput, ASkinnedWindowsCaptionIconDoubleClickClosesOnlyThatWindow) {
    g_calls = 0;
    window->moreFlags |= kWindowSkinOn;
    window->closeCallback = CountCall;
    // The complement is computed as an int, so the cast brings it back to the 16-bit width of the
    // flags.
    window->flags &= static_cast<std::uint16_t>(~kWindowAutoClose);  // auto-close off: the window stays
    win::RECT rect{};
    win::GetWindowRect(Hwnd(window), &rect);
    // Aims a little inside the frame at the top left corner, where the skinned caption has its
    // icon. The point comes from the system metrics, so it follows the frame's size.
    const int x = rect.left + win::GetSystemMetrics(win::SM_CXFRAME) + 2 + 8;
    const int y = rect.top + win::GetSystemMetrics(win::SM_CYFRAME) + 2 + 8;
    win::InjectClick(x, y);
    // The test clock does not move between the clicks, so they pair as a double click.
    win::InjectClick(x, y);
    win::PumpPendingMessages();
    EXPECT_EQ(g_calls, 1) << "the close callback ran";
    EXPECT_FALSE(QuitPosted()) << "the program goes on";
    EXPECT_NE(WindowFromHandle(window->Handle()), nullptr) << "auto-close off keeps the window";
    // The request to close stays recorded in the flags even though the window is kept.
    EXPECT_TRUE(window->flags & kWindowClose);
}

TEST_F(WindowInput, TheSkinSystemMenusCloseChoiceClosesThatWindowThroughItsCloseCallback) {
    g_calls = 0;
    CQuonWnd* other = Make(600, 100, 200, 200);
    other->moreFlags |= kWindowSkinOn;
    other->closeCallback = CountCall;
    // Read while the window exists, because the choice below destroys it.
    const std::uintptr_t otherHandle = other->Handle();
    GuiCells& gui = Gui();
    // Names the window the menu belongs to. The command is posted to a different window, which
    // shows that the close follows this pointer and not the receiver of the message.
    gui.systemMenuWindow = other;
    const std::uint32_t ids[4] = {0xF120, 0xF020, 0xF030, 0xF060};
    for (int i = 0; i < 4; ++i) gui.systemMenuIds[i] = ids[i];
    // 0xF060 is the last of the four ids set above, the menu's close choice.
    win::PostMessage(Hwnd(window), win::WM_COMMAND, 0xF060, 0);
    win::PumpPendingMessages();
    EXPECT_EQ(g_calls, 1);
    EXPECT_FALSE(QuitPosted());
    EXPECT_EQ(WindowFromHandle(otherHandle), nullptr) << "with auto-close on the window went";
    EXPECT_NE(WindowFromHandle(window->Handle()), nullptr);
    // The GUI state is shared and other is gone by now, so the pointer must not be left for later
    // tests.
    gui.systemMenuWindow = nullptr;
}

// A page moves by a tenth of the distance left to the end in that direction, rounded down but at
// least 1. From 150 in 100 to 200 that is 50 / 10 = 5, giving 145 or 155; from 105 it is 0, raised
// to 1, giving 104. At an end the position stays. A thumb request takes the 123 passed in, and the
// unknown request 99 changes nothing.
TEST(ScrollRequests, PagesMoveATenthOfTheWayButAtLeastOne) {
    constexpr int kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 5, kTop = 6, kBottom = 7;
    struct Case {
        int request;
        std::int32_t position, expected;
    } cases[] = {
        {kPageUp, 105, 104},   {kPageUp, 150, 145},   {kPageUp, 100, 100}, {kPageUp, 110, 109}, {kPageDown, 195, 196},
        {kPageDown, 150, 155}, {kPageDown, 200, 200}, {kLineUp, 100, 100}, {kLineUp, 101, 100}, {kLineDown, 200, 200},
        {kLineDown, 199, 200}, {kThumb, 150, 123},    {kTop, 150, 100},    {kBottom, 150, 200}, {99, 150, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollRequestPosition(c.request, c.position, 100, 200, 123), c.expected)
            << "request " << c.request << " at " << c.position;
}

}  // namespace
}  // namespace orv::gui
