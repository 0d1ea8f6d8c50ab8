// A bound program builds and changes a scene through the entity and world commands in a headless
// DX window, and ends on a killed entity's handle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs/program_notices.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

TEST(SceneProgram, BuildsMovesAndKillsEntitiesAndEndsOnAStaleHandle) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/entity_scene", folder.path());
    const test::ProgramNotices notices = test::SplitProgramNotices(run.err, "Scene");
    const std::vector<std::string>& other = notices.other;
    const std::vector<test::ShownValues> expected = {
        {"worlds", 0, 0, 0, 21},  // the default world, current, and the default viewport's 2D world
        {"arm", 12, 0, 0, 1},     // (0, 0, 2) under a parent at (10, 0, 0) turned by yaw 90
        {"base", 11, 0, 0, 0},    // moved forward along +x, in the middle z-group
        // A quarter round the parent's origin; made under the turned parent, its own yaw was -90.
        {"orbited", 2, 0, 0, 0},
        {"pointed", 0, -90, 0, 20},  // facing the origin; the arm now top-level in the other world
        {"left", 0, 0, 0, 22},       // the other world gone; the default camera and light left
    };
    SCOPED_TRACE(run.err);
    test::ExpectShownValues(test::ParseShownValues(notices.texts), expected, 1e-3f);
    ASSERT_EQ(other.size(), 1u) << run.err;
    EXPECT_EQ(
        other[0],
        "[MessageBox] caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid entity handle in function "
        "PositionEnt\"");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
