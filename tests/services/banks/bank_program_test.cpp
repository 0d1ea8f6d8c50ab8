// Runs a bound program that uses banks through its command table with strict handle checks.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

std::string Box(const char* caption, const char* icon, const char* text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=" + icon + " buttons=OK text=\"" + text + "\"\n";
}

TEST(BankProgram, BanksKeepWhatIsPokedAndAKilledBankIsAnInvalidHandle) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/bank_round_trip", folder.path());
    EXPECT_EQ(run.err, Box("Banks", "none", "kept across chunks") + Box("Banks", "none", "-2 16909060 258 of 6") +
                           Box("Debug Error", "error", "Error: Invalid memory handle in function PeekInt"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
