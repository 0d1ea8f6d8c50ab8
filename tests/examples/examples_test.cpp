// The examples as a person sees them: each runs on the display (Xvfb under scripts/test) for a
// few frames, its window is on the real screen showing a picture, not one colour, and a screenshot
// of the whole screen is kept in this test's build folder (example_<name>.png); the form is used
// with the real mouse and keyboard.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/drawing_objects.h"
#include "platform/win/system/system_metrics.h"
#include "tests/support/programs/run_program.h"
#include "tests/support/screen/real_input.h"
#include "tests/support/screen/real_screen.h"
#include "tests/support/screen/surface_png.h"

namespace orv::test {
namespace {

struct Example {
    const char* program;
    const char* title;
    const char* frames;
};

class Examples : public ::testing::TestWithParam<Example> {};

// The example running on the display with `frames` as its argument, its standard input and output
// through pipes.
class RunningExample {
 public:
    RunningExample(const std::string& executable, const char* frames, const std::filesystem::path& folder) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            if (::chdir(folder.c_str()) != 0) ::_exit(127);
            ::setenv("TMPDIR", folder.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            ::setenv("ORRIVANE_DESKTOP", "1", 1);
            ::execl(executable.c_str(), executable.c_str(), frames, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~RunningExample() {
        if (input_ >= 0) ::close(input_);
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Reads the standard output until it says "shown"; false when it ends first or stays silent
    // for the program time limit.
    bool WaitUntilShown() {
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
        while (said.find("shown") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{output_, POLLIN, 0};
            if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
            char buffer[256];
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) return false;
            said.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    // Lets it end; its exit code, -1 when it does not end within the time limit.
    int End() {
        const char line = '\n';
        if (::write(input_, &line, 1) != 1) return -1;
        return WaitForEnd();
    }

    // Its exit code once it ended by itself, -1 when it does not end within the time limit.
    int WaitForEnd() {
        const auto deadline = std::chrono::steady_clock::now() + kProgramTimeLimit;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

 private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool ended_ = false;
};

TEST_P(Examples, ShowOnTheScreen) {
    std::string problem;
    const std::unique_ptr<RealScreen> screen = RealScreen::Open(&problem);
    if (screen == nullptr) GTEST_SKIP() << "no desktop to show the examples on: " << problem;
    const Example& example = GetParam();
    ScratchFolder folder;
    RunningExample running(std::string(EXAMPLES_DIR) + "/" + example.program, example.frames, folder.path());
    ASSERT_TRUE(running.WaitUntilShown()) << example.program << " never said it was shown";

    const platform::win::RECT all{0, 0, screen->width(), screen->height()};
    platform::win::Surface shot(screen->width(), screen->height());
    shot.pixels = screen->Read(all);
    EXPECT_TRUE(WriteSurfacePng(shot, ScreenshotPath(std::string("example_") + example.program + ".png")));

    bool found = false;
    for (const RealScreen::XWindow& window : screen->MappedWindows()) {
        if (window.name != example.title) continue;
        found = true;
        std::set<std::uint32_t> colours;
        for (const std::uint32_t pixel : screen->Read(window.rect)) colours.insert(pixel);
        EXPECT_GT(colours.size(), 20u) << "the window shows hardly a picture";
    }
    EXPECT_TRUE(found) << "no window named \"" << example.title << "\" on the screen";
    EXPECT_EQ(running.End(), 0);
}

// The window of that title on the screen, waiting up to 20 seconds for it; id 0 when it never showed.
RealScreen::XWindow WindowNamed(const RealScreen& screen, const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline)
        for (const RealScreen::XWindow& window : screen.MappedWindows())
            if (window.name == title) return window;
    return RealScreen::XWindow{};
}

// The form example running on the desktop until a session ends it, and its window on the screen.
class ExampleSession : public ::testing::Test {
 protected:
    void SetUp() override {
        std::string problem;
        screen_ = RealScreen::Open(&problem);
        if (screen_ == nullptr || !RealInputAvailable(&problem))
            GTEST_SKIP() << "no desktop to use the form on: " << problem;
        running_ = std::make_unique<RunningExample>(std::string(EXAMPLES_DIR) + "/gui_form", "0", folder_.path());
        form_ = WindowNamed(*screen_, "Orrivane: a form");
        ASSERT_NE(form_.id, 0ul) << "the form never showed";
        // Its client area is 420 wide inside an even frame.
        frame_ = (form_.rect.right - form_.rect.left - 420) / 2;
    }

    ScratchFolder folder_;  // outlives the program, which runs in it
    std::unique_ptr<RealScreen> screen_;
    std::unique_ptr<RunningExample> running_;
    RealScreen::XWindow form_{};
    int frame_ = 0;
};

// The form used with the mouse and the keyboard as a person would (xdotool): text typed into its
// edit box and a colour chosen in its list, which its status bar then shows; a screenshot of the
// screen after the session is kept (example_gui_form_session.png); its close button ends it.
TEST_F(ExampleSession, TheFormIsUsedWithTheMouseAndTheKeyboard) {
    // The client area lies below the caption and the menu bar.
    const platform::win::POINT client{form_.rect.left + frame_,
                                      form_.rect.top + frame_ +
                                          platform::win::GetSystemMetrics(platform::win::SM_CYCAPTION) +
                                          platform::win::GetSystemMetrics(platform::win::SM_CYMENU)};
    auto at = [&](int x, int y) {
        return std::vector<std::string>{std::to_string(client.x + x), std::to_string(client.y + y)};
    };
    auto click = [&](int x, int y) {
        std::vector<std::string> arguments{"mousemove", "--sync"};
        for (const std::string& coordinate : at(x, y)) arguments.push_back(coordinate);
        arguments.insert(arguments.end(), {"click", "1"});
        return Xdotool(arguments);
    };
    const platform::win::RECT edit{client.x + 12, client.y + 12, client.x + 252, client.y + 36};
    const platform::win::RECT status{client.x, form_.rect.bottom - frame_ - 16, client.x + 80,
                                     form_.rect.bottom - frame_};
    const std::vector<std::uint32_t> editBefore = screen_->Read(edit);
    const std::vector<std::uint32_t> statusBefore = screen_->Read(status);

    ASSERT_TRUE(screen_->AddKeys({"udiaeresis"}));
    ASSERT_TRUE(click(230, 12));
    ASSERT_TRUE(Xdotool({"key", "End"}));
    ASSERT_TRUE(Xdotool({"type", ": green, gr\u00fcn"}));
    ASSERT_TRUE(click(40, 48 + 1 + 16 + 8));  // "Green", the list's second item
    // The status bar shows the colour once the click was taken, and the typing before it.
    const auto shownBy = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen_->Read(status) == statusBefore && std::chrono::steady_clock::now() < shownBy) continue;
    EXPECT_NE(screen_->Read(status), statusBefore) << "the status bar never showed the colour chosen";
    EXPECT_NE(screen_->Read(edit), editBefore) << "the typed text is not on the screen";
    const platform::win::RECT all{0, 0, screen_->width(), screen_->height()};
    platform::win::Surface shot(screen_->width(), screen_->height());
    shot.pixels = screen_->Read(all);
    EXPECT_TRUE(WriteSurfacePng(shot, ScreenshotPath("example_gui_form_session.png")));

    // The close button, at the caption's right end.
    const std::vector<std::string> close{"mousemove",
                                         "--sync",
                                         std::to_string(form_.rect.right - frame_ - 10),
                                         std::to_string(form_.rect.top + frame_ + 9),
                                         "click",
                                         "1"};
    ASSERT_TRUE(Xdotool(close));
    EXPECT_EQ(running_->WaitForEnd(), 0);
}

// File > Quit, opened with a click on the menu bar and chosen with the keys, ends the form.
TEST_F(ExampleSession, QuitInTheFileMenuEndsTheForm) {
    const std::size_t windowsBefore = screen_->MappedWindows().size();
    // "File", the menu bar's first entry, just below the caption.
    const int barY = form_.rect.top + frame_ + platform::win::GetSystemMetrics(platform::win::SM_CYCAPTION) +
                     platform::win::GetSystemMetrics(platform::win::SM_CYMENU) / 2;
    ASSERT_TRUE(Xdotool(
        {"mousemove", "--sync", std::to_string(form_.rect.left + frame_ + 14), std::to_string(barY), "click", "1"}));
    // The open menu is a window of its own on the screen.
    const auto opened = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (screen_->MappedWindows().size() == windowsBefore && std::chrono::steady_clock::now() < opened) continue;
    ASSERT_GT(screen_->MappedWindows().size(), windowsBefore) << "the File menu never opened";
    ASSERT_TRUE(Xdotool({"key", "Down", "Down", "Return"}));  // Open, then Quit
    EXPECT_EQ(running_->WaitForEnd(), 0) << "Quit did not end the form";
}

// Waits up to 20 seconds for the condition; whether it came.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition())
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

// The form's edit box has a border of its own: a line round it, in a colour unlike the form's
// background just outside it and unlike the box's inside.
TEST_F(ExampleSession, TheEditBoxHasABorder) {
    using platform::win::RECT;
    const int left = form_.rect.left + frame_ + 12,
              top = form_.rect.top + frame_ + platform::win::GetSystemMetrics(platform::win::SM_CYCAPTION) +
                    platform::win::GetSystemMetrics(platform::win::SM_CYMENU) + 12;
    const RECT edit{left, top, left + 240, top + 24};
    auto pixel = [&](int x, int y) { return screen_->Read(RECT{x, y, x + 1, y + 1})[0]; };
    const std::pair<int, int> sides[] = {{edit.left - 1, edit.top + 12},
                                         {edit.right, edit.top + 12},
                                         {edit.left + 120, edit.top - 1},
                                         {edit.left + 120, edit.bottom},
                                         {edit.left - 1, edit.bottom}};
    auto bordered = [&] {
        const std::uint32_t border = pixel(sides[0].first, sides[0].second);
        for (const auto& [x, y] : sides)
            if (pixel(x, y) != border) return false;
        return pixel(edit.left - 3, edit.top + 12) != border && pixel(edit.right - 2, edit.top + 12) != border;
    };
    EXPECT_TRUE(WaitFor(bordered)) << "no line of one colour round the edit box, apart from the form and the box";
}

// The menu bar used from the keyboard as on any desktop: F10 selects it with no menu open, the
// arrows move along it and Down opens the menu; Escape goes back to the bar and then leaves it; Alt
// alone selects it too; Alt+F opens the File menu, in which Q (Quit's mnemonic) ends the form.
// Screenshots of the menu opened with Down and with Alt+F are kept (example_gui_form_menu_keys.png,
// example_gui_form_menu_mnemonic.png).
TEST_F(ExampleSession, TheMenuBarIsUsedFromTheKeyboard) {
    using platform::win::RECT;
    const std::size_t windowsBefore = screen_->MappedWindows().size();
    const int client = form_.rect.top + frame_ + platform::win::GetSystemMetrics(platform::win::SM_CYCAPTION);
    const int barBottom = client + platform::win::GetSystemMetrics(platform::win::SM_CYMENU);
    // Inside "File" (the bar's first entry) and inside "Help" (the second) of the bar.
    const RECT file{form_.rect.left + frame_ + 2, client + 3, form_.rect.left + frame_ + 30, barBottom - 3};
    const RECT help{form_.rect.left + frame_ + 46, client + 3, form_.rect.left + frame_ + 66, barBottom - 3};
    // An entry is selected when the highlight's colour fills most of it.
    const platform::win::COLORREF highlight = platform::win::GetSysColor(platform::win::COLOR_HIGHLIGHT);
    const std::uint32_t shown = (highlight & 0xFF) << 16 | (highlight & 0xFF00) | (highlight >> 16 & 0xFF);
    auto selected = [&](const RECT& entry) {
        const std::vector<std::uint32_t> pixels = screen_->Read(entry);
        return 2 * std::count(pixels.begin(), pixels.end(), shown) > static_cast<std::ptrdiff_t>(pixels.size());
    };
    auto menus = [&] { return screen_->MappedWindows().size() - windowsBefore; };
    // The form, active from its start, takes the keys; the pointer rests on an empty part of it.
    ASSERT_TRUE(Xdotool(
        {"mousemove", "--sync", std::to_string(form_.rect.left + frame_ + 330), std::to_string(barBottom + 150)}));

    ASSERT_TRUE(Xdotool({"key", "F10"}));
    ASSERT_TRUE(WaitFor([&] { return selected(file); })) << "F10 did not select the bar";
    EXPECT_EQ(menus(), 0u) << "F10 opens no menu";
    ASSERT_TRUE(Xdotool({"key", "Right"}));
    const bool moved = WaitFor([&] { return selected(help) && !selected(file); });
    const RECT all{0, 0, screen_->width(), screen_->height()};
    platform::win::Surface shot(screen_->width(), screen_->height());
    shot.pixels = screen_->Read(all);
    EXPECT_TRUE(WriteSurfacePng(shot, ScreenshotPath("example_gui_form_bar_keys.png")));
    ASSERT_TRUE(moved) << "Right did not move to Help";
    ASSERT_TRUE(Xdotool({"key", "Left", "Down"}));
    ASSERT_TRUE(WaitFor([&] { return menus() == 1 && selected(file) && !selected(help); }))
        << "Down did not open the File menu";
    shot.pixels = screen_->Read(all);
    EXPECT_TRUE(WriteSurfacePng(shot, ScreenshotPath("example_gui_form_menu_keys.png")));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return menus() == 0; })) << "Escape did not close the menu";
    EXPECT_TRUE(selected(file)) << "Escape goes back to the bar";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return !selected(file); })) << "Escape did not leave the bar";

    ASSERT_TRUE(Xdotool({"key", "alt"}));
    ASSERT_TRUE(WaitFor([&] { return selected(file); })) << "Alt did not select the bar";
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    ASSERT_TRUE(WaitFor([&] { return !selected(file); }));

    ASSERT_TRUE(Xdotool({"key", "alt+f"}));
    ASSERT_TRUE(WaitFor([&] { return menus() == 1; })) << "Alt+F did not open the File menu";
    shot.pixels = screen_->Read(all);
    EXPECT_TRUE(WriteSurfacePng(shot, ScreenshotPath("example_gui_form_menu_mnemonic.png")));
    ASSERT_TRUE(Xdotool({"key", "q"}));
    EXPECT_EQ(running_->WaitForEnd(), 0) << "Q in the File menu did not choose Quit";
}

INSTANTIATE_TEST_SUITE_P(All, Examples,
                         ::testing::Values(Example{"spinning_cube", "Orrivane: a turning cube", "30"},
                                           Example{"falling_boxes", "Orrivane: falling boxes", "60"},
                                           Example{"gui_form", "Orrivane: a form", "5"}),
                         [](const ::testing::TestParamInfo<Example>& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace orv::test
