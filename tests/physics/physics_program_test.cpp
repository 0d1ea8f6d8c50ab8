// A bound program drops a box on a floor through the shape, collision and mass commands and shows
// where it is while it falls and once it rests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs/program_notices.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

TEST(PhysicsProgram, BoxDroppedOnAFloorFallsAndRests) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/box_drop", folder.path());
    SCOPED_TRACE(run.err);
    const test::ProgramNotices notices = test::SplitProgramNotices(run.err, "Box drop");
    EXPECT_TRUE(notices.other.empty());
    const std::vector<test::ShownValues> shown = test::ParseShownValues(notices.texts);
    ASSERT_EQ(shown.size(), 3u);
    // One box shape and mass 2, at the start position.
    test::ExpectShownValues({shown[0]}, {{"start", 0, 5, 0, 12}}, 1e-3f);
    // On its way down: below 4, still above the floor, straight down, active.
    EXPECT_EQ(shown[1].label, "falling");
    EXPECT_LT(shown[1].y, 4.0f);
    EXPECT_GT(shown[1].y, 0.6f);
    EXPECT_EQ(shown[1].x, 0.0f);
    EXPECT_EQ(shown[1].extra, 1);
    // Resting on the floor's top (y = 0) at its half height.
    test::ExpectShownValues({shown[2]}, {{"resting", 0, 0.5f, 0, 1}}, 0.01f);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
