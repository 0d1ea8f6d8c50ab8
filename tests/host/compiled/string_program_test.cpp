// Runs a bound program that uses string variables, string constants and lent text cells through
// its command table with strict handle checks.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

using test::RunProgram;
using test::ScratchFolder;

std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Strings\" icon=information buttons=OK text=\"") + text + "\"\n";
}

TEST(StringProgram, TextResultsAreAdoptedByTheStringsThatLentTheirCells) {
    ScratchFolder folder;
    auto run = RunProgram(std::string(PROGRAMS_DIR) + "/string_round_trip", folder.path());
    EXPECT_EQ(run.err, Box("Hello, 4.05.01!") + Box("adopted") + Box("43"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
