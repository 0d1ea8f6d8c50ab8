// A bound program that makes, shows and kills windows, run as the user runs it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace orv {
namespace {

std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"") + text + "\"\n";
}

TEST(WindowProgram, WindowsComeAndGoAndTheLastOneEndsTheProgram) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/window_lifetimes", folder.path());
    EXPECT_EQ(run.err, Box("made 111, count 3, record parent 0 centre 0, third is c 1") +
                           Box("after killing a: count 2, shutdown 0") + Box("after killing c: count 1, shutdown 1"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
