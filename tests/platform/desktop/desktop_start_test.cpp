// The runtime's start on a real display (Xvfb): a bound program started with the display shows its
// window there, is connected to the display server and has SDL's video started; with the
// presenter off, or SDL told to show nothing, the same program never connects to the display that
// is there. At its end the runtime stops the presenter: SDL's video is closed and no connection to
// the display is left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/programs/run_program.h"
#include "tests/support/screen/real_screen.h"

namespace orv::platform::desktop {
namespace {

// A line the program reports on standard output.
std::string Line(const std::string& text) { return "choice: " + text + "\n"; }

TEST(DesktopStart, OnlyThePresenterConnectsToTheDisplayThatIsThere) {
    std::string problem;
    const std::unique_ptr<orv::test::RealScreen> screen = orv::test::RealScreen::Open(&problem);
    if (screen == nullptr) GTEST_SKIP() << "no desktop to start on: " << problem;
    const std::string size = std::to_string(screen->width()) + "x" + std::to_string(screen->height());
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        const char* screen;  // the screen size the program sees
        const char* video;
        bool connects;  // to the display server
    };
    const Case cases[] = {
        {"the presenter", {"ORRIVANE_DESKTOP", "SDL_VIDEODRIVER"}, size.c_str(), "SDL video started", true},
        {"the presenter off", {"ORRIVANE_DESKTOP=0", "SDL_VIDEODRIVER"}, "1920x1080", "SDL video not started", false},
        {"SDL's dummy video driver",
         {"ORRIVANE_DESKTOP", "SDL_VIDEODRIVER=dummy"},
         "1920x1080",
         "SDL video not started",
         false},
    };
    for (const Case& c : cases) {
        orv::test::ScratchFolder folder;
        const orv::test::ProgramRun run =
            orv::test::RunProgram(std::string(PROGRAMS_DIR) + "/desktop_choice", folder.path(), {}, c.environment);
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_NE(run.out.find(Line(std::string("screen ") + c.screen)), std::string::npos)
            << c.what << ": " << run.out;
        EXPECT_NE(run.out.find(std::string(", ") + c.video + "\n"), std::string::npos) << c.what << ": " << run.out;
        // SDL may hold more than one connection to the X server.
        const bool none = run.out.find(Line("display connections: 0")) != std::string::npos;
        EXPECT_NE(run.out.find("display connections: "), std::string::npos) << c.what << ": " << run.out;
        EXPECT_EQ(!none, c.connects) << c.what << ": " << run.out;
        // The runtime's end closed the presenter: nothing of the display is left at exit.
        EXPECT_NE(run.out.find(Line("at exit: SDL video not started, display connections: 0")), std::string::npos)
            << c.what << ": " << run.out;
    }
}

}  // namespace
}  // namespace orv::platform::desktop
