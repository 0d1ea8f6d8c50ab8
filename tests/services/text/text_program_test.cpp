// Runs a bound program whose string variables take text results of the text commands through
// their lent text cells, under strict handle checks.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Text\" icon=information buttons=OK text=\"") + text + "\"\n";
}

TEST(TextProgram, StringVariablesAdoptTheTextResultsOfTheTextCommands) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/text_round_trip", folder.path());
    // Upper, Replace and HexInt of the first draw after seed 1 (41 = 0x29); an empty Left result
    // empties the variable that lent its cell.
    EXPECT_EQ(run.err, Box("TE-ALIN 29000000") + Box("0"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
