// A bound program whose gadget callbacks run when the user clicks its gadgets.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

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

}  // namespace
}  // namespace orv
