// A bound program that opens a DX window headless and draws frames, run as the user runs it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"") + text + "\"\n";
}

TEST(DXWindowProgram, OpensA640By480WindowDrawsFramesAndEndsWithTheLastWindow) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/dx_window_frames", folder.path());
    EXPECT_EQ(run.err, Box("window 1, api Direct3D 9, size 640x480, running 9, steps 5, tweening 1"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
