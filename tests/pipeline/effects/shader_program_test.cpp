// The bound program that runs the shader commands, run as the user runs it on both back-ends: what
// it read.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const std::string& text) {
    return "[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(ShaderCommandsProgram, ReadingsHoldOnBothBackEnds) {
    for (const char* api : {"d3d9", "d3d11"}) {
        SCOPED_TRACE(api);
        test::ScratchFolder folder;
        const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/shader_commands_" + api, folder.path());
        // Loading selects the first valid technique; the second is found by name in another case;
        // missing names answer false or 0 and change nothing; a missing parameter's text is empty;
        // two effects are visited once each, the first with the technique the program chose.
        EXPECT_EQ(run.err, Box("loaded yes technique Plain") + Box("by name Fancy 1") + Box("missing names Fancy 0 0") +
                               Box("strings [] [glow]") + Box("gain 2") + Box("walk 2 2 with the chosen technique") +
                               Box("left 0"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace orv
