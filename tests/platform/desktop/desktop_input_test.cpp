// The real keyboard and mouse on a real display (Xvfb, no window manager), driven with xdotool as a
// person would: what they do reaches the program through the presenter and the window system's own
// input path, and the program reads it with its commands (gadget events, key and mouse state,
// window positions) while the screen shows the windows.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/timer.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window.h"
#include "tests/platform/desktop/desktop_input_fixture.h"

namespace orv::platform::desktop::test {
namespace {

using win::HWND;
using win::POINT;
using win::RECT;

int g_buttonClicks = 0;
void ButtonClicked(std::uintptr_t) { ++g_buttonClicks; }

std::atomic<int> g_otherThreadPresses{0};
win::LRESULT OtherThreadProcedure(HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_LBUTTONDOWN) ++g_otherThreadPresses;
    return win::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DesktopInput, TheGadgetsTakeTheRealMouseAndKeyboard) {
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t window = ShownWindow(100, 80, 460, 300, "Gadgets");
    const std::uintptr_t button = cmd.MakeButtonWindow(100, 30, window, 0);
    cmd.SetWindowHasFrame(button, 0);
    cmd.SetButtonText(button, "OK");
    cmd.SetButtonCallback(button, reinterpret_cast<void*>(&ButtonClicked));
    const std::uintptr_t list = cmd.MakeListBoxWindow(120, 100, window, 0);
    cmd.SetWindowHasFrame(list, 0);
    cmd.SetWindowPosX(list, 150, 1);
    for (const char* item : {"one", "two", "three"}) cmd.MakeListBoxItem(list, item);
    const std::uintptr_t slider = cmd.MakeSliderWindow(300, 40, window, 0);
    cmd.SetWindowHasFrame(slider, 0);
    cmd.SetWindowPosY(slider, 120, 1);
    const std::uintptr_t edit = cmd.MakeEdit(240, 24, window, 0x400);
    cmd.SetWindowHasFrame(edit, 0);
    cmd.SetWindowPosY(edit, 180, 1);
    Sync();

    g_buttonClicks = 0;
    ClickAt(OnScreen(button, 20, 10));
    EXPECT_TRUE(SyncUntil([] { return g_buttonClicks == 1; })) << "the button's callback";
    EXPECT_EQ(cmd.GetButtonHit(button), 1);

    ClickAt(OnScreen(list, 10, 1 + 2 * 16 + 5));  // the third item
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetSelectedListBoxItem(list) == 2; }));

    // The hand dragged to the far end of the channel.
    std::int32_t hand[4] = {};
    cmd.GetSliderRect(slider, hand, 0);
    const POINT grab{(hand[0] + hand[2]) / 2, (hand[1] + hand[3]) / 2};
    MoveTo(grab);
    ASSERT_TRUE(Xdotool({"mousedown", "1"}));
    MoveTo(POINT{grab.x + 150, grab.y + 3});
    MoveTo(POINT{grab.x + 400, grab.y});
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetSliderHandPosition(slider) == 9; }))
        << "the hand is at " << cmd.GetSliderHandPosition(slider);

    // Text typed into the edit, with characters above 127, which the edit keeps as UTF-8 like all
    // its text.
    ASSERT_TRUE(screen_->AddKeys({"udiaeresis", "ssharp", "Ccedilla"}));
    ClickAt(OnScreen(edit, 10, 10));
    ASSERT_TRUE(Xdotool({"type", "Grüße, Ça va"}));
    std::string text;
    EXPECT_TRUE(SyncUntil([&] {
        char* got = nullptr;
        cmd.GetEditRangeText(&got, edit, 0, cmd.GetEditCharCount(edit));
        text = got != nullptr ? got : "";
        cmd.Free(got);
        return text == "Grüße, Ça va";
    })) << "the edit holds \""
        << text << "\"";
}

// A key as xdotool names it and its code in the input commands: the set-1 scan code, plus 128 for
// an extended key.
struct KeyCase {
    const char* name;
    int code;
};

TEST_F(DesktopInput, KeysAreDownAndHitByTheirScanCodesAndTextIsTypedOnce) {
    const std::uintptr_t window = ShownWindow(300, 200, 400, 300, "Keys");
    ClickAt(OnScreen(window, 200, 150));  // active, so that the display gives its real window the keys
    ASSERT_TRUE(SyncUntil([&] { return cmd.GetWindowAtTop(0) == window; }));
    const KeyCase keys[] = {
        {"a", 30},      {"z", 44},         {"5", 6},           {"F1", 59},      {"F11", 87},       {"F12", 88},
        {"Up", 200},    {"Left", 203},     {"Next", 209},      {"Delete", 211}, {"KP_Enter", 156}, {"KP_Divide", 181},
        {"KP_Add", 78}, {"Control_L", 29}, {"Control_R", 157}, {"Shift_R", 54}, {"Alt_R", 184},    {"Super_L", 219}};
    for (const KeyCase& key : keys) {
        cmd.FlushKeys(0);
        ASSERT_TRUE(Xdotool({"keydown", key.name}));
        EXPECT_TRUE(SyncUntil([&] { return cmd.KeyDown(key.code, 0) == 1; })) << key.name << " is not down";
        EXPECT_EQ(cmd.KeyDown(key.code, window), 1) << key.name << " in the window";
        ASSERT_TRUE(Xdotool({"keyup", key.name}));
        EXPECT_TRUE(SyncUntil([&] { return cmd.KeyDown(key.code, 0) == 0; })) << key.name << " stays down";
        EXPECT_EQ(cmd.KeyHit(key.code, 0), 1) << key.name;
    }

    // Text typed comes as Latin-1 characters, each once (a letter's key types nothing more).
    ASSERT_TRUE(screen_->AddKeys({"adiaeresis", "eacute"}));
    cmd.UseKeyLogging(1, 0);
    ASSERT_TRUE(Xdotool({"type", "Ab 1\u00e4\u00e9!"}));
    std::string log;
    EXPECT_TRUE(SyncUntil([&] {
        char* got = nullptr;
        cmd.GetKeyLog(&got, 0);
        log += got != nullptr ? got : "";
        cmd.Free(got);
        return log.size() >= 6;
    }));
    Sync();
    char* rest = nullptr;
    cmd.GetKeyLog(&rest, 0);
    log += rest != nullptr ? rest : "";
    cmd.Free(rest);
    EXPECT_EQ(log, "Ab 1\xE4\xE9!");
    cmd.UseKeyLogging(0, 0);
}

TEST_F(DesktopInput, TheMousesPositionButtonsAndWheelReachTheInputCommands) {
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t window = ShownWindow(200, 150, 400, 300, "Mouse");
    const POINT point = OnScreen(window, 50, 60);
    MoveTo(point);
    EXPECT_TRUE(SyncUntil([&] { return cmd.MouseX(0) == point.x && cmd.MouseY(0) == point.y; }))
        << "the cursor is at " << cmd.MouseX(0) << ", " << cmd.MouseY(0);
    EXPECT_EQ(cmd.MouseX(window), 50);
    EXPECT_EQ(cmd.MouseY(window), 60);

    // The display's buttons 1, 3 and 2 are the commands' 1 (left), 2 (right) and 3 (middle).
    const struct {
        const char* real;
        int button;
    } buttons[] = {{"1", 1}, {"3", 2}, {"2", 3}};
    for (const auto& b : buttons) {
        cmd.FlushMouse(0);
        ASSERT_TRUE(Xdotool({"mousedown", b.real}));
        EXPECT_TRUE(SyncUntil([&] { return cmd.MouseDown(b.button, 0) == 1; })) << "button " << b.button;
        EXPECT_EQ(cmd.MouseDown(b.button, window), 1) << "button " << b.button;
        ASSERT_TRUE(Xdotool({"mouseup", b.real}));
        EXPECT_TRUE(SyncUntil([&] { return cmd.MouseDown(b.button, 0) == 0; })) << "button " << b.button;
        EXPECT_EQ(cmd.MouseHit(b.button, 0), 1) << "button " << b.button;
        EXPECT_EQ(cmd.MouseRelease(b.button, 0), 1) << "button " << b.button;
    }

    // The wheel, a notch at a time: 4 away from the user, 5 towards.
    const std::int32_t wheel = cmd.MouseZ();
    ASSERT_TRUE(Xdotool({"click", "--repeat", "3", "4"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.MouseZ() == wheel + 3; })) << "the wheel is at " << cmd.MouseZ();
    ASSERT_TRUE(Xdotool({"click", "5"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.MouseZ() == wheel + 2; })) << "the wheel is at " << cmd.MouseZ();
}

TEST_F(DesktopInput, AClickOnASecondWindowActivatesItAndItTakesTheKeys) {
    const std::uintptr_t first = ShownWindow(100, 100, 400, 300, "First");
    const std::uintptr_t second = ShownWindow(300, 200, 400, 300, "Second");
    cmd.SetWindowToFocus(first);
    ASSERT_TRUE(SyncUntil([&] { return cmd.GetWindowAtTop(0) == first; }));
    auto order = [&] {
        std::vector<std::string> names;
        for (const RealScreen::XWindow& w : screen_->MappedWindows())
            if (w.name == "First" || w.name == "Second") names.push_back(w.name);
        return names;
    };
    EXPECT_TRUE(SyncUntil([&] { return screen_->FocusWindow() == RealWindow("First").id; }));
    EXPECT_EQ(order(), (std::vector<std::string>{"Second", "First"}));

    ClickAt(OnScreen(second, 350, 250));  // where the first does not cover it
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowAtTop(0) == second; }));
    EXPECT_TRUE(SyncUntil([&] {
        return order() == std::vector<std::string>{"First", "Second"};
    })) << "the second is raised on the screen";
    EXPECT_TRUE(SyncUntil([&] { return screen_->FocusWindow() == RealWindow("Second").id; }))
        << "the display's keyboard focus follows";
    cmd.FlushKeys(0);
    ASSERT_TRUE(Xdotool({"key", "b"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.KeyHit(48, second) == 1; }));
    EXPECT_EQ(cmd.KeyHit(48, first), 0);
}

TEST_F(DesktopInput, InputForAWindowOfAnotherThreadIsHandedToItNeverSent) {
    const std::uintptr_t own = ShownWindow(100, 100, 300, 200, "Own");
    std::mutex mutex;
    std::condition_variable changed;
    HWND other = nullptr;
    bool go = false;      // the other thread may take its messages
    bool passed = false;  // the main thread took both clicks
    bool waited = false;  // the main thread was found waiting for the other thread
    bool finished = false;
    g_otherThreadPresses = 0;
    std::thread thread([&] {
        win::WNDCLASS wc{};
        wc.lpfnWndProc = &OtherThreadProcedure;
        wc.lpszClassName = "DesktopOtherThread";
        win::RegisterClass(&wc);
        const HWND hwnd =
            win::CreateWindowEx(0, "DesktopOtherThread", "Other thread", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE,
                                600, 300, 300, 200, nullptr, nullptr, nullptr, nullptr);
        std::unique_lock<std::mutex> lock(mutex);
        other = hwnd;
        changed.notify_all();
        // Busy elsewhere: not one message is taken until the main thread lets go.
        changed.wait(lock, [&] { return go; });
        lock.unlock();
        win::SetTimer(hwnd, 1, 20, nullptr);  // wakes the loop to look at the deadline
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        win::MSG msg{};
        while (g_otherThreadPresses == 0 && std::chrono::steady_clock::now() < deadline &&
               win::GetMessage(&msg, nullptr, 0, 0) > 0)
            win::DispatchMessage(&msg);
        win::DestroyWindow(hwnd);
        lock.lock();
        finished = true;
    });
    // A watchdog: a main thread that waits for the other thread is let go after a while.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return passed; })) {
            waited = true;
            go = true;
            changed.notify_all();
        }
    });
    auto locked = [&](auto read) {
        std::lock_guard<std::mutex> lock(mutex);
        return read();
    };
    ASSERT_TRUE(SyncUntil([&] { return locked([&] { return other != nullptr; }); }));
    ASSERT_TRUE(SyncUntil([&] { return Shows("Other thread"); }));

    POINT inOther{150, 100};
    win::ClientToScreen(other, &inOther);
    ClickAt(inOther);
    // A move over the program's own window, taken after the click: the main thread has gone past
    // the click once the cursor is there and the own window saw it move.
    const POINT inOwn = OnScreen(own, 100, 80);
    MoveTo(inOwn);
    cmd.MouseMove(own);
    EXPECT_TRUE(SyncUntil([&] { return cmd.MouseX(0) == inOwn.x && cmd.MouseY(0) == inOwn.y && cmd.MouseMove(own); }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        passed = true;
        go = true;
        changed.notify_all();
    }
    EXPECT_FALSE(locked([&] { return waited; })) << "the main thread waited for the busy thread";
    EXPECT_TRUE(SyncUntil([] { return g_otherThreadPresses == 1; })) << "the other thread's window got its press";
    EXPECT_TRUE(SyncUntil([&] { return locked([&] { return finished; }); }));
    watchdog.join();
    thread.join();
}

TEST_F(DesktopInput, TheDisplaysOwnMovesAndSizesAreTheWindowsPlacement) {
    const std::uintptr_t window = ShownWindow(200, 150, 400, 300, "Placed");
    const unsigned long id = RealWindow("Placed").id;
    ASSERT_NE(id, 0ul);
    ASSERT_TRUE(Xdotool({"windowmove", std::to_string(id), "320", "260"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowPosX(window, 0) == 320 && cmd.GetWindowPosY(window, 0) == 260; }))
        << "the window is at " << cmd.GetWindowPosX(window, 0) << ", " << cmd.GetWindowPosY(window, 0);
    ASSERT_TRUE(Xdotool({"windowsize", std::to_string(id), "500", "350"}));
    EXPECT_TRUE(SyncUntil([&] {
        return cmd.GetWindowWidth(window, 0) == 500 && cmd.GetWindowHeight(window, 0) == 350;
    })) << "the window is "
        << cmd.GetWindowWidth(window, 0) << " x " << cmd.GetWindowHeight(window, 0);
    // The display keeps the window there: the presenter does not put it back, and the screen shows
    // it as the program now has it.
    EXPECT_TRUE(SyncUntil([&] {
        const RECT shown = RealWindow("Placed").rect;
        return shown.left == 320 && shown.top == 260 && shown.right == 820 && shown.bottom == 610;
    }));
    // A place the program refuses (its window may not move across) is taken back on the display.
    cmd.SetWindowMovementAllowed(window, 2);
    ASSERT_TRUE(Xdotool({"windowmove", std::to_string(id), "100", "200"}));
    EXPECT_TRUE(SyncUntil([&] { return cmd.GetWindowPosY(window, 0) == 200; }));
    EXPECT_EQ(cmd.GetWindowPosX(window, 0), 320);
    EXPECT_TRUE(SyncUntil([&] {
        const RECT shown = RealWindow("Placed").rect;
        return shown.left == 320 && shown.top == 200;
    })) << "the display shows the window where the program keeps it";
}

TEST_F(DesktopInput, TheRealPointerGoesWhereTheProgramPutsTheCursor) {
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t window = ShownWindow(300, 200, 400, 300, "Pointer");
    MoveTo(POINT{900, 700});
    ASSERT_TRUE(SyncUntil([] { return cmd.MouseX(0) == 900 && cmd.MouseY(0) == 700; }));
    auto pointerAt = [](POINT point) {
        return SyncUntil([&] {
            const POINT real = screen_->Pointer();
            return real.x == point.x && real.y == point.y;
        });
    };
    cmd.SetMousePos(250, 180, 0);
    EXPECT_TRUE(pointerAt(POINT{250, 180})) << "screen coordinates";
    cmd.SetMousePos(40, 30, window);
    EXPECT_TRUE(pointerAt(OnScreen(window, 40, 30))) << "the window's client coordinates";
    cmd.MoveMouse(-5, 7);
    EXPECT_TRUE(pointerAt(OnScreen(window, 35, 37)))
        << "moved by: the pointer is at " << screen_->Pointer().x << ", " << screen_->Pointer().y << ", the cursor at "
        << cmd.MouseX(0) << ", " << cmd.MouseY(0) << ", expected " << OnScreen(window, 35, 37).x;
    // And the program reads it back from the real pointer: a person moves it on.
    MoveTo(OnScreen(window, 60, 70));
    EXPECT_TRUE(SyncUntil([&] { return cmd.MouseX(window) == 60 && cmd.MouseY(window) == 70; }));
}

// The rectangle the cursor is kept in holds the real pointer, also where it leaves every window of
// the program: the program's mouse limits (which the main-loop step applies) and the window
// system's clip rectangle.
TEST_F(DesktopInput, TheCursorsLimitsAndClipRectangleHoldTheRealPointer) {
    cmd.SetWindowsClientSizeAtCreation(1);
    const std::uintptr_t window = ShownWindow(300, 200, 400, 300, "Limits");
    const POINT topLeft = OnScreen(window, 0, 0);
    const POINT bottomRight = OnScreen(window, 399, 299);
    const struct {
        const char* what;
        void (*hold)(std::uintptr_t window);
        void (*free)();
    } ways[] = {
        {"the mouse limits", [](std::uintptr_t w) { cmd.SetMouseLimitToWindow(w); },
         [] {
             cmd.SetMouseLimitX(-1, -1, 0);
             cmd.SetMouseLimitY(-1, -1, 0);
         }},
        {"the clip rectangle",
         [](std::uintptr_t w) {
             win::RECT client{};
             win::GetClientRect(HwndOf(w), &client);
             win::MapWindowPoints(HwndOf(w), nullptr, reinterpret_cast<POINT*>(&client), 2);
             win::ClipCursor(&client);
         },
         [] { win::ClipCursor(nullptr); }},
    };
    auto pointerAt = [](POINT point) {
        return SyncUntil([&] {
            const POINT real = screen_->Pointer();
            return real.x == point.x && real.y == point.y && cmd.MouseX(0) == point.x && cmd.MouseY(0) == point.y;
        });
    };
    for (const auto& way : ways) {
        MoveTo(OnScreen(window, 200, 150));
        ASSERT_TRUE(pointerAt(OnScreen(window, 200, 150))) << way.what;
        way.hold(window);
        MoveTo(POINT{50, 40});  // above and left of it, over no window
        EXPECT_TRUE(pointerAt(topLeft)) << way.what << ": the pointer is at " << screen_->Pointer().x << ", "
                                        << screen_->Pointer().y;
        MoveTo(POINT{1500, 950});  // below and right of it
        EXPECT_TRUE(pointerAt(bottomRight)) << way.what;
        way.free();
        MoveTo(POINT{60, 50});
        EXPECT_TRUE(pointerAt(POINT{60, 50})) << way.what << ": free again";
    }
}

}  // namespace
}  // namespace orv::platform::desktop::test
