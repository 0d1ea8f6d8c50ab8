// A bound program that makes, shows and kills windows, run as the user runs it.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

// Runs ready-made programs and compares their whole error text and exit code with an exact
// transcript. Box builds the line logged for one message box, and the expected text joins these
// lines in the order the boxes appear, so a missing, extra or reordered box fails the test.
std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"") + text + "\"\n";
}

// The counts follow the kills, from 3 to 2 to 1. The shutdown value is still 0 at two windows and
// turns to 1 with the second kill.
TEST(WindowProgram, WindowsComeAndGoAndTheLastOneEndsTheProgram) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/window_lifetimes", folder.path());
    EXPECT_EQ(run.err, Box("made 111, count 3, record parent 0 centre 0, third is c 1") +
                           Box("after killing a: count 2, shutdown 0") + Box("after killing c: count 1, shutdown 1"));
    EXPECT_EQ(run.exitCode, 0);
}

// Each box reports the state after one more step, so a wrong early step can show in later lines
// too.
TEST(WindowProgram, WindowsAreMovedSizedAndReparentedAsTheProgramAsks) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/window_arrangement", folder.path());
    EXPECT_EQ(run.err, Box("a at 150,60 client 320x200, children 2") +
                           Box("b on top level: parent 0, count 1 more, last is b 1, children of a 1") +
                           Box("b back: parent is a 1, second child is b 1, z of b 1 of 2, z of c 0") +
                           Box("main window: has frame 1, visible 0, index 0 is main 1"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
