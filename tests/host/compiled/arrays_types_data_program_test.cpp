// Runs a bound program that reads a DATA block into user-type instances and keeps what it finds
// in arrays, all through its command table.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

using test::RunProgram;
using test::ScratchFolder;

std::string Box(const char* text) {
    return std::string("[MessageBox] caption=\"Stock\" icon=information buttons=OK text=\"") + text + "\"\n";
}

TEST(ArraysTypesDataProgram, ReadsRecordsIntoInstancesAndSumsThemInArrays) {
    ScratchFolder folder;
    auto run = RunProgram(std::string(PROGRAMS_DIR) + "/arrays_types_data", folder.path());
    EXPECT_EQ(run.err,
              Box("pear 34.8, apple 4.5, total 39.3; read 6 of 6, then 0") + Box("first apple, variables cleared"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
