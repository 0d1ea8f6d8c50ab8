#pragma once
// The desktop's input tests: the presenter started on the real display (Xvfb, no window manager)
// with the display ports installed, the engine assembled in this process, a command table to call
// commands with, and the real keyboard and mouse driven through xdotool. Tests wait for what they
// drive with a deadline, running main-loop steps meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gui/windows/core/creation_defaults.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/desktop/running_presenter.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/placement/window_coordinates.h"
#include "runtime/engine_assembly.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/screen/real_input.h"
#include "tests/support/screen/real_screen.h"

namespace orv::platform::desktop::test {

using orv::test::RealScreen;
using orv::test::Xdotool;

namespace win = platform::win;

class DesktopInput : public ::testing::Test {
 protected:
    static void SetUpTestSuite() {
        if (started_) return;  // once for every suite of the program
        started_ = true;
        screen_ = RealScreen::Open(&problem_).release();
        if (screen_ == nullptr) return;
        if (!orv::test::RealInputAvailable(&problem_) || !StartPresenter()) {
            if (problem_.empty()) problem_ = "the presenter did not start";
            delete screen_;
            screen_ = nullptr;
            return;
        }
        win::SetDisplayPorts(PresenterPorts());
        runtime::AssembleEngine();
        host::InitThreads();
        host::CreateCallbackSlot();
        gui::InitGuiIdTable();
        host::Host().mainWindow = gui::CreateMainWindow();
        host::Host().shutdownOnNoWindows = false;
        host::Host().mainThread = std::this_thread::get_id();
    }

    void SetUp() override {
        if (screen_ == nullptr) GTEST_SKIP() << "no desktop to test on: " << problem_;
        gui::ResetCreationDefaults();
        cmd.SetWindowsCenterAtCreation(0);
    }

    void TearDown() override {
        for (const std::uintptr_t window : made_) cmd.KillWindow(window);
        made_.clear();
        if (screen_ != nullptr) Sync();
    }

    static void Sync() { cmd.Sync(0, 0, 0); }

    // Main-loop steps until the condition holds; false when it still does not after 10 seconds.
    template <typename Condition>
    static bool SyncUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Sync();
        }
        return true;
    }

    // A window of the program, shown on the display.
    std::uintptr_t ShownWindow(int x, int y, int width, int height, const std::string& title) {
        const std::uintptr_t window = cmd.MakeWindow2(x, y, width, height, 0);
        made_.push_back(window);
        cmd.SetWindowTitle(window, title.c_str());
        EXPECT_TRUE(SyncUntil([&] { return Shows(title); })) << title << " never showed";
        return window;
    }

    static bool Shows(const std::string& name) { return RealWindow(name).id != 0; }

    // The mapped X window of that name (id 0 when there is none).
    static RealScreen::XWindow RealWindow(const std::string& name) {
        for (const RealScreen::XWindow& window : screen_->MappedWindows())
            if (window.name == name) return window;
        return RealScreen::XWindow{0, "", win::RECT{}};
    }

    static win::HWND HwndOf(std::uintptr_t window) { return reinterpret_cast<win::HWND>(cmd.GetWindowHWND(window)); }

    // A client point of a window (a gadget's host: its control's) on the screen.
    static win::POINT OnScreen(std::uintptr_t window, int x, int y) {
        win::POINT point{x, y};
        win::ClientToScreen(HwndOf(window), &point);
        return point;
    }

    static void MoveTo(win::POINT point) {
        ASSERT_TRUE(Xdotool({"mousemove", "--sync", std::to_string(point.x), std::to_string(point.y)}));
    }
    static void ClickAt(win::POINT point) {
        MoveTo(point);
        ASSERT_TRUE(Xdotool({"click", "1"}));
    }

    static inline bool started_ = false;
    static inline RealScreen* screen_ = nullptr;
    static inline std::string problem_;
    static inline orv::test::BoundTable bound{host::kBindQuietProbes};
    static inline client::CommandCells cmd = bound.Cells();
    std::vector<std::uintptr_t> made_;
};

}  // namespace orv::platform::desktop::test
