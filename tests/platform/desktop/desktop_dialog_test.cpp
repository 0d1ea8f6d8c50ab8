// Message boxes and common dialogs for a person at a real display (Xvfb, no window manager): the
// box shows on the screen as the window system draws it, holds the program's other windows and
// waits in its modal loop, sound mixing meanwhile, until the real keyboard or mouse (xdotool)
// answers it; the program then reads the answer its command gives. Whatever a command ends or hides
// (a box, a dialog, a menu, a window) is off the screen before the command returns.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/engine_memory.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/dialogs/color_dialog.h"
#include "platform/win/dialogs/dialog_script.h"
#include "platform/win/dialogs/file_dialog.h"
#include "platform/win/dialogs/message_box_window.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_box.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/timer.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/screen_windows.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "services/files/standard_file_functions.h"
#include "tests/platform/desktop/desktop_input_fixture.h"
#include "tests/support/screen/surface_png.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::platform::desktop::test {
namespace {

using win::HWND;
using win::POINT;
using win::RECT;

// Counts the mixer steps that the main loop's reduced step asks for.
class CountingMixer : public host::EngineSubsystems {
 public:
    void MixSoundOutput(bool) override { ++mixes; }
    std::atomic<int> mixes{0};
};

// What the person saw of the modal window before answering it.
struct Seen {
    HWND hwnd = nullptr;
    bool shown = false;  // on the screen as the window system drew it, with the keyboard focus
    RECT rect{};
    POINT client{};                     // the client area's top-left corner on the screen
    std::vector<std::uint32_t> pixels;  // the screen's pixels in `rect` then
    bool mixed = false;                 // sound was mixed while it waited
    bool programWindowEnabled = true;   // the program's window meanwhile
};

class DesktopDialogs : public DesktopInput {
 protected:
    void SetUp() override {
        DesktopInput::SetUp();
        if (IsSkipped()) return;
        // Timer 1 of the main window, as the application's start sets it: it keeps sound mixing while
        // the program waits in a modal loop.
        if (host::Host().timerId == 0)
            host::Host().timerId = static_cast<std::uint32_t>(win::SetTimer(MainHwnd(), 1, 40, nullptr));
        services::InitFileFunctionTable();  // the start's, for the file boxes' current directory
        behind_ = ShownWindow(60, 60, 300, 200, "Behind the box");
        Sync();  // the program's own code runs again: the command below is called from it
    }

    static HWND MainHwnd() { return host::Host().mainWindow->GetSafeHwnd(); }

    // The shown top-level window of that title, null for none.
    static HWND Showing(const std::string& title) {
        for (const win::ScreenWindow& window : win::SnapshotScreenWindows())
            if (window.shown && window.title == title) return window.hwnd;
        return nullptr;
    }

    // Whether the screen shows the window exactly as the window system drew it, in the real window
    // of its title with the keyboard focus; its place and the screen's pixels into *seen when so.
    static bool OnScreen(HWND hwnd, const std::string& title, Seen* seen) {
        RECT rect{};
        win::GetWindowRect(hwnd, &rect);
        const RealScreen::XWindow real = RealWindow(title);
        if (real.id == 0 || real.rect.left != rect.left || real.rect.top != rect.top) return false;
        if (screen_->FocusWindow() != real.id) return false;
        const int w = rect.right - rect.left, h = rect.bottom - rect.top;
        std::vector<std::uint32_t> own(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (!win::CopyWindowPixels(hwnd, own.data(), w, h, w, nullptr)) return false;
        for (std::uint32_t& pixel : own) pixel &= 0xFFFFFFu;
        std::vector<std::uint32_t> shown = screen_->Read(rect);
        if (shown != own) return false;
        seen->rect = rect;
        seen->client = ScreenPoint(hwnd, POINT{0, 0});
        seen->pixels = std::move(shown);
        return true;
    }

    // Runs `program`, which opens a modal window titled `title` and returns once it is answered,
    // while a person on a thread of their own waits until that window is on the screen as drawn,
    // with the keyboard focus, and sound was mixed meanwhile (a short wait: timer 1 ticks every
    // 40 ms), then `act`s on it. When it never shows, the window is answered with Return so that the
    // program goes on.
    Seen WhileShown(const std::string& title, const std::function<void(const Seen&)>& act,
                    const std::function<void()>& program) {
        Seen seen;
        const HWND behind = HwndOf(behind_);
        CountingMixer mixer;
        host::EngineSubsystems& assembled = host::Engine();
        host::SetEngineSubsystems(&mixer);
        std::thread person([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            HWND hwnd = nullptr;
            while (!seen.shown && std::chrono::steady_clock::now() < deadline) {
                hwnd = Showing(title);
                seen.shown = hwnd != nullptr && OnScreen(hwnd, title, &seen);
                std::this_thread::yield();
            }
            while (mixer.mixes == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            seen.hwnd = hwnd;
            seen.mixed = mixer.mixes > 0;
            seen.programWindowEnabled = win::IsWindowEnabled(behind) != 0;
            if (seen.shown)
                act(seen);
            else if (hwnd != nullptr)
                win::PostMessage(hwnd, win::WM_KEYDOWN, win::VK_RETURN, 0);
        });
        program();
        person.join();
        host::SetEngineSubsystems(&assembled);
        return seen;
    }

    // The screen point of a client point of a window.
    // What a command ended or hid: gone from the screen when, within half a second, no mapped X
    // window has its name or its rectangle.
    struct Ended {
        std::string name;
        RECT rect{};
    };
    static bool Gone(const Ended& ended) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        for (;;) {
            bool there = false;
            for (const RealScreen::XWindow& window : screen_->MappedWindows())
                there = there || (!ended.name.empty() && window.name == ended.name) || window.rect == ended.rect;
            if (!there) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    static POINT ScreenPoint(HWND hwnd, POINT client) {
        win::ClientToScreen(hwnd, &client);
        return client;
    }
    static POINT Middle(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
    // The middle of a dialog's control on the screen.
    static POINT ControlMiddle(HWND dialog, int id) {
        RECT rect{};
        win::GetWindowRect(win::GetDlgItem(dialog, id), &rect);
        return Middle(rect);
    }
    // A click of the real mouse, from the person's thread.
    static bool Click(POINT point) {
        return orv::test::Xdotool(
            {"mousemove", "--sync", std::to_string(point.x), std::to_string(point.y), "click", "1"});
    }

    static void Screenshot(const std::string& name) {
        const RECT all{0, 0, screen_->width(), screen_->height()};
        win::Surface shot(screen_->width(), screen_->height());
        shot.pixels = screen_->Read(all);
        EXPECT_TRUE(orv::test::WriteSurfacePng(shot, orv::test::ScreenshotPath(name)));
    }

    static std::string Text(char* block) {
        if (block == nullptr) return "<null>";
        std::string text(block);
        FreeEngineMemory(block);
        return text;
    }

    std::uintptr_t behind_ = 0;
};

TEST_F(DesktopDialogs, AMessageBoxWaitsForTheKeyboardOrTheMouseAndGivesTheAnswerPressed) {
    struct Case {
        const char* caption;
        const char* text;
        std::int32_t type, kind;  // the command's codes
        unsigned flags;           // the box's buttons and icon they give
        const char* act;          // the key, or "second" for a click on the second button
        std::int32_t answer;
    };
    const Case cases[] = {
        {"Leaving", "Save the changes to the level\nbefore leaving?", 32, 4, win::MB_YESNOCANCEL | win::MB_ICONQUESTION,
         "Return", 7},  // the first button, Yes, is the default
        {"Read-only", "The file is read-only.", 2, 1, win::MB_OKCANCEL | win::MB_ICONWARNING, "Escape", 2},
        {"Settings", "Keep the old settings?", 32, 0, win::MB_YESNOCANCEL, "second", 4},  // No
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        std::int32_t answer = -1;
        const win::MessageBoxLayout layout = win::LayOutMessageBox(c.text, c.flags);
        ::testing::internal::CaptureStderr();
        const Seen seen = WhileShown(
            c.caption,
            [&](const Seen& box) {
                if (c.caption == cases[0].caption) Screenshot("desktop_message_box.png");
                if (std::string(c.act) == "second")
                    EXPECT_TRUE(Click(ScreenPoint(box.hwnd, Middle(layout.buttons[1]))));
                else
                    EXPECT_TRUE(orv::test::Xdotool({"key", c.act}));
            },
            [&] { answer = cmd.Notice(c.text, c.type, c.kind, 0, c.caption); });
        const std::string line = ::testing::internal::GetCapturedStderr();

        ASSERT_TRUE(seen.shown) << "the box never showed as drawn";
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(seen.mixed) << "no sound was mixed while the box waited";
        EXPECT_FALSE(seen.programWindowEnabled) << "the program's window took input beside the box";
        EXPECT_TRUE(win::IsWindowEnabled(HwndOf(behind_))) << "and was given it back";
        EXPECT_NE(line.find(std::string("[MessageBox] caption=\"") + c.caption + "\""), std::string::npos) << line;
        // The text's lines are on the screen: pixels other than the box's face where they lie.
        const int width = seen.rect.right - seen.rect.left;
        auto shown = [&](int x, int y) {  // a client point's pixel
            const int sx = seen.client.x - seen.rect.left + x, sy = seen.client.y - seen.rect.top + y;
            return seen.pixels[static_cast<std::size_t>(sy) * width + sx];
        };
        const std::uint32_t face = shown(2, 2);
        int ink = 0;
        for (int y = layout.text.top; y < layout.text.bottom; ++y)
            for (int x = layout.text.left; x < layout.text.right; ++x) ink += shown(x, y) != face ? 1 : 0;
        EXPECT_GT(ink, 60) << "the text is not on the screen";
    }
}

// The three notice commands take the window in different places; a box given a window opens
// centred over it and owned by it, one given none centred on the screen.
TEST_F(DesktopDialogs, ANoticeGivenAWindowStandsCentredOverItAndIsOwnedByIt) {
    const HWND behind = HwndOf(behind_);
    RECT window{};
    win::GetWindowRect(behind, &window);
    const RECT screen{0, 0, win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN)};
    struct Case {
        const char* caption;
        std::function<void(std::uintptr_t window, const char* caption)> notice;
        bool given;
    };
    const Case cases[] = {
        {"Notice over", [](std::uintptr_t w, const char* c) { cmd.Notice("Over the window", 1, 2, w, c); }, true},
        {"Notice2 over", [](std::uintptr_t w, const char* c) { cmd.Notice2("Over the window", w, 1, 2, c); }, true},
        {"Notice3 over", [](std::uintptr_t w, const char* c) { cmd.Notice3(c, "Over the window", w, 1, 2); }, true},
        {"On the screen", [](std::uintptr_t, const char* c) { cmd.Notice("On the screen", 1, 2, 0, c); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        HWND owner = nullptr;
        const Seen seen = WhileShown(
            c.caption,
            [&](const Seen& box) {
                owner = win::GetWindow(box.hwnd, win::GW_OWNER);
                EXPECT_TRUE(orv::test::Xdotool({"key", "Return"}));
            },
            [&] { c.notice(c.given ? behind_ : 0, c.caption); });
        ASSERT_TRUE(seen.shown) << "the box never showed as drawn";
        const RECT& around = c.given ? window : screen;
        EXPECT_LE(std::abs((seen.rect.left + seen.rect.right) - (around.left + around.right)), 1);
        EXPECT_LE(std::abs((seen.rect.top + seen.rect.bottom) - (around.top + around.bottom)), 1);
        EXPECT_EQ(owner, c.given ? behind : nullptr);
    }
}

// A box that a callback opens while the display's input is being fed in (here the window's modify
// callback, which the window's move on the display raises) takes the person's keys like any other.
std::atomic<bool> g_openOnModify{false};
std::atomic<std::int32_t> g_modifyAnswer{-1};

TEST_F(DesktopDialogs, ABoxOpenedByACallbackOfTheDisplaysInputTakesTheKeyboard) {
    const std::uintptr_t window = ShownWindow(500, 300, 240, 160, "Moved on the display");
    cmd.SetWindowModifyCallback(window, reinterpret_cast<void*>(+[](std::uintptr_t, std::int32_t*, std::int32_t*,
                                                                    std::int32_t*, std::int32_t*, std::int32_t) {
                                    if (g_openOnModify.exchange(false))
                                        g_modifyAnswer = cmd.Notice("Keep it there?", 32, 4, 0, "Moved");
                                }));
    const unsigned long real = RealWindow("Moved on the display").id;
    ASSERT_NE(real, 0u);
    g_modifyAnswer = -1;
    bool posted = false;  // the person's key never reached the box: answered for them instead
    const Seen seen = WhileShown(
        "Moved",
        [&](const Seen& box) {
            EXPECT_TRUE(orv::test::Xdotool({"key", "Return"}));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (g_modifyAnswer == -1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            if (g_modifyAnswer != -1) return;
            posted = true;
            win::PostMessage(box.hwnd, win::WM_KEYDOWN, win::VK_RETURN, 0);
        },
        [&] {
            g_openOnModify = true;
            ASSERT_TRUE(orv::test::Xdotool({"windowmove", std::to_string(real), "620", "340"}));
            EXPECT_TRUE(SyncUntil([] { return g_modifyAnswer != -1; })) << "the move never raised the callback";
        });
    g_openOnModify = false;
    ASSERT_TRUE(seen.shown) << "the box never showed as drawn";
    EXPECT_FALSE(posted) << "the box took no input from the display";
    EXPECT_EQ(g_modifyAnswer, 7);  // Yes, the default button
    EXPECT_EQ(cmd.GetWindowPosX(window, 0), 620) << "the move went on after the box";
}

TEST_F(DesktopDialogs, TheOpenBoxTakesATypedNameAndReturnOrCancel) {
    namespace fs = std::filesystem;
    const orv::test::ScratchFolder scratch;  // goes with its file when the test ends, passed or failed
    const fs::path& folder = scratch.path();
    std::ofstream(folder / "forest.map") << "x";
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "a typed name");
        char* result = nullptr;
        const Seen seen = WhileShown(
            "Open a level",
            [&](const Seen& dialog) {
                if (cancel) {
                    EXPECT_TRUE(Click(ControlMiddle(dialog.hwnd, win::IDCANCEL)));
                    return;
                }
                // The name shows in its field before Return.
                RECT field{};
                win::GetWindowRect(win::GetDlgItem(dialog.hwnd, win::kFileName), &field);
                const std::vector<std::uint32_t> empty = screen_->Read(field);
                EXPECT_TRUE(orv::test::Xdotool({"type", "desert.map"}));
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (screen_->Read(field) == empty && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield();
                Screenshot("desktop_open_dialog.png");
                EXPECT_TRUE(orv::test::Xdotool({"key", "Return"}));
            },
            [&] { cmd.MakeDialogOpenBox(&result, "Open a level", folder.c_str(), "", 0); });
        ASSERT_TRUE(seen.shown) << "the open box never showed as drawn";
        EXPECT_TRUE(seen.mixed) << "no sound was mixed while the box waited";
        EXPECT_EQ(Text(result), cancel ? std::string() : (folder / "desert.map").string());
    }
}

TEST_F(DesktopDialogs, TheColourDialogTakesAClickedSwatchAndOkOrCancel) {
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "Cancel" : "OK");
        std::int32_t colour = -1;
        const Seen seen = WhileShown(
            "Color",
            [&](const Seen& dialog) {
                EXPECT_TRUE(Click(ScreenPoint(dialog.hwnd, Middle(win::ColorDialogBasicCell(8)))));  // red
                EXPECT_TRUE(Click(ControlMiddle(dialog.hwnd, cancel ? win::IDCANCEL : win::IDOK)));
            },
            [&] { colour = cmd.MakeDialogColor2(0x808080, 0); });
        ASSERT_TRUE(seen.shown) << "the colour dialog never showed as drawn";
        EXPECT_TRUE(seen.mixed) << "no sound was mixed while the dialog waited";
        EXPECT_EQ(colour, cancel ? 0 : 0x0000FF);
        EXPECT_EQ(cmd.DialogColorSuccess(), cancel ? 0 : 1);
    }
}

// What a command ends or hides is off the real screen before the command returns: the program may
// work for seconds before it next looks at its messages, and never pumps here.
TEST_F(DesktopDialogs, WhatACommandEndsOrHidesLeavesTheScreenBeforeItReturns) {
    // A modal window of that title, answered with a key once it shows.
    const auto answered = [this](const std::string& title, const std::function<void()>& program) {
        const Seen seen = WhileShown(
            title,
            [](const Seen&) {
                EXPECT_TRUE(orv::test::Xdotool({"key", "Escape"}));
            },
            program);
        EXPECT_TRUE(seen.shown) << title << " never showed as drawn";
        return Ended{title, seen.rect};
    };
    // A shown window of the program, then the command on it.
    const auto shownThen = [this](const std::string& title, const std::function<void(std::uintptr_t)>& command) {
        const std::uintptr_t window = ShownWindow(400, 300, 240, 160, title);
        Ended ended{title, RECT{}};
        win::GetWindowRect(HwndOf(window), &ended.rect);
        command(window);
        return ended;
    };
    struct Case {
        const char* what;
        std::function<Ended()> end;
    };
    const Case cases[] = {
        {"a notice answered", [&] { return answered("Answered", [] { cmd.Notice("Go on?", 2, 4, 0, "Answered"); }); }},
        {"the colour dialog closed", [&] { return answered("Color", [] { cmd.MakeDialogColor2(0, 0); }); }},
        {"a popup menu dismissed",
         [&] {
             const std::uintptr_t window = ShownWindow(500, 200, 300, 200, "Menu owner");
             const std::uintptr_t root = cmd.MakeMenu();
             const std::uintptr_t menu = cmd.MakeMenuItem(root, "&File", 0);
             cmd.MakeMenuItem(menu, "&New", 0);
             cmd.MakeMenuItem(menu, "E&xit", 0);
             Ended ended;
             std::thread person([&] {
                 std::string problem;
                 const std::unique_ptr<RealScreen> own = RealScreen::Open(&problem);
                 const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                 while (own != nullptr && std::chrono::steady_clock::now() < deadline) {
                     RECT rect{};
                     const HWND open = win::OpenMenuWindow(0);
                     if (open != nullptr && win::GetWindowRect(open, &rect))
                         for (const RealScreen::XWindow& shown : own->MappedWindows())
                             if (shown.rect == rect) ended.rect = rect;
                     if (ended.rect.right > ended.rect.left) break;
                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                 }
                 EXPECT_GT(ended.rect.right, ended.rect.left) << "the menu never showed";
                 EXPECT_TRUE(orv::test::Xdotool({"key", "Escape"}));
             });
             const POINT at = ScreenPoint(HwndOf(window), POINT{40, 40});
             cmd.MakeWindowPopupMenu(window, menu, at.x, at.y);
             person.join();
             cmd.KillMenuItem(root);
             return ended;
         }},
        {"a window killed",
         [&] {
             return shownThen("Killed", [this](std::uintptr_t window) {
                 made_.erase(std::find(made_.begin(), made_.end(), window));
                 cmd.KillWindow(window);
             });
         }},
        {"a window hidden",
         [&] { return shownThen("Hidden", [](std::uintptr_t window) { cmd.SetWindowVisible(window, 0, 0); }); }},
        {"a window minimised",
         [&] { return shownThen("Minimised", [](std::uintptr_t window) { cmd.SetWindowMinimized(window); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ended ended = c.end();
        EXPECT_TRUE(Gone(ended)) << "still on the screen without a pump";
        Sync();  // the rest of the screen follows at the next look
    }
}

// A window of a thread other than the presenter's leaves the screen before the call on its thread
// that hid, minimised or destroyed it returns, while the presenter's thread takes no message; it
// shows again when its thread shows it again. The window never takes the activation, so that no
// call of its thread waits for the presenter's thread to answer. A window of the presenter's own
// thread hidden next, before any look, hides the withdrawn one's real window on the way.
TEST_F(DesktopDialogs, AWindowOfAnotherThreadLeavesTheScreenBeforeItsCallReturns) {
    const std::uintptr_t own = ShownWindow(80, 400, 240, 160, "Own, hidden next");
    win::WNDCLASS wc{};
    wc.lpfnWndProc = &win::DefWindowProc;
    wc.lpszClassName = "DesktopEndedOnItsThread";
    win::RegisterClass(&wc);
    struct Case {
        const char* what;
        std::function<void(HWND)> end;
        bool destroyed;
    };
    const Case cases[] = {
        {"hidden", [](HWND hwnd) { win::ShowWindow(hwnd, win::SW_HIDE); }, false},
        {"minimised", [](HWND hwnd) { win::ShowWindow(hwnd, win::SW_SHOWMINNOACTIVE); }, false},
        {"destroyed", [](HWND hwnd) { win::DestroyWindow(hwnd); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string title = std::string("Ended on its thread, ") + c.what;
        std::mutex mutex;
        std::condition_variable changed;
        HWND hwnd = nullptr;
        enum class Step { kMade, kEnd, kEnded, kShowAgain, kShownAgain, kFinish, kFinished } step = Step::kMade;
        const auto until = [&](Step wanted) {
            std::unique_lock<std::mutex> lock(mutex);
            return changed.wait_for(lock, std::chrono::seconds(10), [&] { return step >= wanted; });
        };
        const auto set = [&](Step now) {
            std::lock_guard<std::mutex> lock(mutex);
            step = now;
            changed.notify_all();
        };
        std::thread thread([&] {
            const HWND made = win::CreateWindowEx(0, "DesktopEndedOnItsThread", title.c_str(), win::WS_OVERLAPPEDWINDOW,
                                                  700, 320, 260, 180, nullptr, nullptr, nullptr, nullptr);
            win::ShowWindow(made, win::SW_SHOWNOACTIVATE);
            {
                std::lock_guard<std::mutex> lock(mutex);
                hwnd = made;
            }
            // Takes its messages until told to end the window, and again until told to finish.
            const auto pumpUntil = [&](Step wanted) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                win::MSG msg{};
                while (std::chrono::steady_clock::now() < deadline) {
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        if (step >= wanted) return;
                    }
                    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE)) win::DispatchMessage(&msg);
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            };
            pumpUntil(Step::kEnd);
            c.end(made);
            set(Step::kEnded);
            if (!c.destroyed) {
                pumpUntil(Step::kShowAgain);
                win::ShowWindow(made, win::SW_SHOWNOACTIVATE);
                set(Step::kShownAgain);
            }
            pumpUntil(Step::kFinish);
            if (!c.destroyed) win::DestroyWindow(made);
            set(Step::kFinished);
        });
        EXPECT_TRUE(SyncUntil([&] { return Shows(title); })) << "never showed";
        const Ended ended{title, RealWindow(title).rect};
        set(Step::kEnd);
        // The presenter's thread takes no message from here until the window is gone.
        EXPECT_TRUE(until(Step::kEnded)) << "its thread never ended it";
        EXPECT_TRUE(Gone(ended)) << "still on the screen without a pump of the presenter's thread";
        cmd.SetWindowVisible(own, 0, 0);
        EXPECT_TRUE(Gone(Ended{"Own, hidden next", RECT{}}));
        cmd.SetWindowVisible(own, 1, 0);
        EXPECT_TRUE(SyncUntil([&] { return Shows("Own, hidden next"); }));
        if (!c.destroyed) {
            Sync();
            set(Step::kShowAgain);
            EXPECT_TRUE(until(Step::kShownAgain));
            EXPECT_TRUE(SyncUntil([&] { return Shows(title); })) << "never showed again";
        }
        set(Step::kFinish);
        // Its last calls may wait for the presenter's thread (the activation moving on).
        EXPECT_TRUE(SyncUntil([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return step == Step::kFinished;
        }));
        thread.join();
        Sync();
        EXPECT_TRUE(Gone(ended)) << "still on the screen once destroyed";
    }
}

}  // namespace
}  // namespace orv::platform::desktop::test
