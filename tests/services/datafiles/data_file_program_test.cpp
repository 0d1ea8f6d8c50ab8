// Runs a bound program that uses DFS and KFS files: the runtime writes out, loads and binds its
// data-file library at the first opening, and the validating entries tell the two handle kinds apart.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {

namespace {

std::string Box(const char* caption, const char* icon, const char* text) {
    return std::string("[MessageBox] caption=\"") + caption + "\" icon=" + icon + " buttons=OK text=\"" + text + "\"\n";
}

TEST(DataFileProgram, TheLibraryLoadedAtStartUpKeepsRecordsAndKeys) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/data_file_round_trip", folder.path());
    EXPECT_EQ(run.err, Box("Data files", "none", "record 1: London") +
                           Box("Debug Error", "error", "Error: Invalid kfs handle in function KFSCount"));
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "people.dfs"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "people.kfs"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Orrivane")) << "the shutdown removed the instance folder";
}

}  // namespace
}  // namespace orv
