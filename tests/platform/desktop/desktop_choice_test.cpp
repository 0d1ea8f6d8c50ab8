// The choice at the runtime's start between the presenter and a headless run: from the
// environment alone, and in a real run of a bound program, where a headless run never starts SDL's
// video, never connects to a display server, maps no library of a display that a run without one
// does not map, and shows the same.
#include "platform/desktop/desktop_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/programs/run_program.h"

namespace orv::platform::desktop {
namespace {

TEST(DesktopChoice, TheEnvironmentChoosesThePresenterOnlyWithADisplayUnlessAVariableSaysOtherwise) {
    struct Case {
        std::map<std::string, std::string> environment;
        DesktopChoice choice;
    };
    const Case cases[] = {
        {{}, DesktopChoice::kHeadless},
        {{{"DISPLAY", ":0"}}, DesktopChoice::kPresenter},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, DesktopChoice::kPresenter},
        {{{"DISPLAY", ""}}, DesktopChoice::kHeadless},
        {{{"DISPLAY", ":0"}, {"ORRIVANE_DESKTOP", "0"}}, DesktopChoice::kHeadless},
        {{{"ORRIVANE_DESKTOP", "1"}}, DesktopChoice::kPresenter},
        {{{"DISPLAY", ":0"}, {"ORRIVANE_DESKTOP", "yes"}}, DesktopChoice::kPresenter},
        {{{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "dummy"}}, DesktopChoice::kHeadless},
        {{{"ORRIVANE_DESKTOP", "1"}, {"SDL_VIDEODRIVER", "offscreen"}}, DesktopChoice::kHeadless},
        {{{"DISPLAY", ":0"}, {"SDL_VIDEODRIVER", "x11"}}, DesktopChoice::kPresenter},
    };
    for (const Case& c : cases) {
        const DesktopChoice choice = ChooseDesktop([&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        std::string described;
        for (const auto& [name, value] : c.environment) described += name + "=" + value + " ";
        EXPECT_EQ(choice, c.choice) << described;
    }
}

// A line the program reports on standard output.
std::string Line(const std::string& text) { return "choice: " + text + "\n"; }

// A display name that no server answers: the sockets of X displays sit in /tmp/.X11-unix.
std::string DeadDisplay() {
    for (int n = 1999;; ++n)
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

test::ProgramRun RunChoice(const std::vector<std::string>& environment) {
    test::ScratchFolder folder;
    return test::RunProgram(std::string(PROGRAMS_DIR) + "/desktop_choice", folder.path(), {}, environment);
}

TEST(DesktopChoice, AHeadlessRunMapsNoDisplayLibraryAndShowsWhatItAlwaysShowed) {
    // The reference: no display anywhere in the environment.
    const test::ProgramRun reference = RunChoice({"DISPLAY", "WAYLAND_DISPLAY", "ORRIVANE_DESKTOP", "SDL_VIDEODRIVER"});
    ASSERT_EQ(reference.exitCode, 0) << reference.err;
    EXPECT_NE(reference.out.find(Line("screen 1920x1080")), std::string::npos) << reference.out;
    EXPECT_NE(reference.out.find(", SDL video not started\n"), std::string::npos) << reference.out;
    EXPECT_NE(reference.out.find(Line("display connections: 0")), std::string::npos) << reference.out;

    // A display that is there (the one the tests run under, else one without a server) is not
    // looked at when the presenter is off or SDL is told to show nothing.
    const char* own = std::getenv("DISPLAY");
    const std::string display = "DISPLAY=" + (own != nullptr && *own != '\0' ? std::string(own) : DeadDisplay());
    struct Case {
        const char* what;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"the presenter off", {display, "ORRIVANE_DESKTOP=0", "SDL_VIDEODRIVER"}},
        {"SDL's dummy video driver", {display, "ORRIVANE_DESKTOP", "SDL_VIDEODRIVER=dummy"}},
        {"no display", {"DISPLAY", "WAYLAND_DISPLAY", "ORRIVANE_DESKTOP", "SDL_VIDEODRIVER"}},
    };
    for (const Case& c : cases) {
        const test::ProgramRun run = RunChoice(c.environment);
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_EQ(run.err, reference.err) << c.what;
        EXPECT_EQ(run.out, reference.out) << c.what;
    }
}

TEST(DesktopChoice, ADisplayThatCannotBeOpenedGivesOneLineAndAHeadlessRun) {
    const test::ProgramRun reference = RunChoice({"DISPLAY", "WAYLAND_DISPLAY", "ORRIVANE_DESKTOP", "SDL_VIDEODRIVER"});
    const test::ProgramRun run =
        RunChoice({"DISPLAY=" + DeadDisplay(), "WAYLAND_DISPLAY", "ORRIVANE_DESKTOP", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 0);
    const std::size_t end = run.err.find('\n');
    ASSERT_NE(end, std::string::npos) << run.err;
    const std::string line = run.err.substr(0, end);
    EXPECT_EQ(line.rfind("Orrivane: the windows are not shown on the display: the display cannot be opened (", 0), 0u)
        << line;
    // Past that line the run is the headless one: SDL's video did not start (SDL itself was
    // loaded by then, for the sound output as in every run).
    EXPECT_EQ(run.err.substr(end + 1), reference.err);
}

}  // namespace
}  // namespace orv::platform::desktop
