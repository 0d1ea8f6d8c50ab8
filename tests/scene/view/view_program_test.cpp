// A bound program opens a DX window, takes its default camera, positions it and asks which pivots
// it sees, then draws frames and closes the window, which ends it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/programs/program_notices.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

TEST(ViewProgram, DefaultCameraOfTheFirstDxWindowSeesWhatIsInFrontOfIt) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/camera_view", folder.path());
    const test::ProgramNotices notices = test::SplitProgramNotices(run.err, "View");
    EXPECT_TRUE(notices.other.empty()) << run.err;
    const std::vector<test::ShownValues> expected = {
        {"camera", 0, 0, 0, 1111},     // one camera: the process's and the window's default, on its default viewport
        {"viewport", 160, 120, 0, 1},  // the whole client area, first in the window
        {"light", 0.5f, 0, 0, 3},      // the default world's directional light
        {"inview", 0, 0, 0, 10},       // the pivot ahead is seen, the one behind is not
        {"boxes", 0, 0, 0, 1001},      // a mesh by its box; a pivot behind only with its child mesh
        {"turned", 0, 0, 0, 1},        // turned round, the other way
        {"frames", 80, 60, 0, 3},      // frames drawn; the point behind the start is now the centre
    };
    SCOPED_TRACE(run.err + "exit " + std::to_string(run.exitCode));
    test::ExpectShownValues(test::ParseShownValues(notices.texts), expected, 1e-2f);
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
