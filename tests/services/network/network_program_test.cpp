// Runs a bound program whose streams are served by the main-loop step and closed by the shutdown.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

TEST(NetworkProgram, MainLoopStepFlushesAndReceivesAndShutdownClosesEverything) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/network_step", folder.path());
    EXPECT_EQ(run.err, "[MessageBox] caption=\"Network\" icon=none buttons=OK text=\"the step took 42\"\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
