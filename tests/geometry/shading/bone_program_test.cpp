// A bound program binds a surface's bone slot to a bone through the commands, reads the binding
// from both sides, kills the bone and sets a listener's gains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs/program_notices.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

TEST(BoneProgram, ASlotBoundThroughTheCommandsIsSeenFromBothSidesAndGoesWithTheBone) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/bone_binding", folder.path());
    const test::ProgramNotices notices = test::SplitProgramNotices(run.err, "Bones");
    EXPECT_TRUE(notices.other.empty()) << run.err;
    const std::vector<test::ShownValues> expected = {
        {"new", 0, 0, 0, 0},          // no surfaces, no bound slots
        {"bound", -2, 0, 0, 1111},    // offset moves the mesh origin into the bone's space
        {"killed", 0, 0, 0, 10},      // the slot is empty again
        {"listener", 0, 0.5f, 0, 7},  // both gains 0, then the right one 0.5; channel 3 reads 0
    };
    SCOPED_TRACE(run.err + "exit " + std::to_string(run.exitCode));
    test::ExpectShownValues(test::ParseShownValues(notices.texts), expected, 1e-3f);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
