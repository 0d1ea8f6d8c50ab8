// Bound programs whose gadget callbacks run when the user clicks their gadgets and types into them.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const std::string& text) {
    return "[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(GadgetProgram, TheProgramsCallbacksRunForTheUsersClicksOnly) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/gadget_clicks", folder.path());
    EXPECT_EQ(run.err, Box("button callback, host is the button 1") +
                           Box("list callback, host is the list 1, selected 1") +
                           Box("drop callback, host is the drop box 1, selected 1") + Box("hits 1"));
    EXPECT_EQ(run.exitCode, 0);
}

TEST(GadgetProgram, TheProgramCountsTheChangesTheUserTypes) {
    test::ScratchFolder folder;
    auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/edit_typing", folder.path());
    // Seven characters typed, each a change; 'x' and the break were not legal and went again.
    EXPECT_EQ(run.err, Box("changes 7, other hosts 0, text 12-34"));
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
