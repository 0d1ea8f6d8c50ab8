// Starts the real runtime executables in child processes: the unbound runtime refuses to start,
// and bound programs run their main function and end as the program says.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

using test::RunProgram;
using test::ScratchFolder;

std::string Program(const char* name) { return std::string(PROGRAMS_DIR) + "/" + name; }

std::string Box(const char* caption, const char* icon, const char* buttons, const char* text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=" + icon + " buttons=" + buttons + " text=\"" +
           text + "\"\n";
}

TEST(Startup, UnboundRuntimeCannotStart) {
    ScratchFolder folder;
    auto run = RunProgram(ORRIVANE_EXE, folder.path());
    EXPECT_EQ(run.err, Box("Notice", "warning", "OK", "Could not start application."));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Orrivane")) << "the failed start leaves no instance folder";
}

TEST(Startup, DebugErrorEndsTheProgramAfterItsBox) {
    ScratchFolder folder;
    auto run = RunProgram(Program("end_by_debug_error"), folder.path());
    EXPECT_EQ(run.err,
              Box("First", "information", "OK", "main ran") + Box("Debug Error", "error", "OK", "stopped on purpose"));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Startup, ProgramEndsWhenItsMainFunctionReturns) {
    ScratchFolder folder;
    auto run = RunProgram(Program("end_by_return"), folder.path());
    EXPECT_EQ(run.err,
              Box("Question", "question", "Yes|No", "continue?") + Box("Notice", "none", "OK", "answered yes"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Orrivane"));
}

// What a program does not use costs it nothing at start-up: a program that only shows boxes loads
// none of the libraries of sound, joysticks, 3D, text on the canvas, shader compiling or data
// files (the data-file library, written out as a temp file of kind "_tmp"). The
// system loader lists every object it starts (LD_DEBUG=libs, on standard error).
TEST(Startup, AProgramLoadsNoLibraryOfADeviceItDoesNotUse) {
    ScratchFolder folder;
    ::setenv("LD_DEBUG", "libs", 1);
    auto run = RunProgram(Program("end_by_return"), folder.path());
    ::unsetenv("LD_DEBUG");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_NE(run.err.find("calling init: /lib/x86_64-linux-gnu/libc.so.6"), std::string::npos)
        << "the loader lists what it starts";
    for (const char* library : {"libSDL2", "libEGL", "libOpenGL", "libGLdispatch", "libfreetype", "libfontconfig",
                                "libspirv-cross", "orv_hlsl_compiler", "libudev", "libdbus", "._tmp"})
        EXPECT_EQ(run.err.find(library), std::string::npos) << library << " was loaded";
}

TEST(Startup, ProgramRunsStepsAndEndsWithEnd) {
    ScratchFolder folder;
    auto run = RunProgram(Program("sync_then_end"), folder.path());
    EXPECT_EQ(run.err, Box("Notice", "none", "OK", "Sync said go on 3 times"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Orrivane")) << "the shutdown removes the instance folder";
}

// A strict handle check that fails writes its report to the program's error channel when the
// channel file exists, and shows it in the box otherwise; either way nothing after it runs.
TEST(Startup, InvalidHandleReportGoesToTheErrorChannel) {
    ScratchFolder folder;
    std::ofstream(folder.path() / "errors.log") << "";
    auto run = RunProgram(Program("bad_window_handle"), folder.path());
    std::ifstream in(folder.path() / "errors.log", std::ios::binary);
    std::stringstream channel;
    channel << in.rdbuf();
    EXPECT_EQ(channel.str(), "Error: Invalid window handle in function Notice|channel.tsl|7\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST(Startup, InvalidHandleReportShowsTheBoxWithoutAChannelFile) {
    ScratchFolder folder;
    auto run = RunProgram(Program("bad_window_handle"), folder.path());
    EXPECT_EQ(run.err, Box("Debug Error", "error", "OK", "Error: Invalid window handle in function Notice"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "errors.log")) << "the channel is never created";
}

}  // namespace
}  // namespace orv
