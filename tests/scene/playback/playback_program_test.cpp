// A bound program animates a pivot through a track, one engine tick per rendering step, reads its
// position and frame between ticks, and ends on the handle of the track that went with the pivot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programs/program_notices.h"
#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

struct Shown {
    std::string label;
    float x, frame;
    int playing;
};

TEST(PlaybackProgram, APivotFollowsItsTrackTickByTick) {
    test::ScratchFolder folder;
    const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/anim_playback", folder.path());
    const test::ProgramNotices notices = test::SplitProgramNotices(run.err, "Anim");
    const std::vector<std::string>& other = notices.other;
    std::vector<Shown> shown;
    for (const std::string& notice : notices.texts) {
        std::istringstream text(notice);
        Shown s{};
        text >> s.label >> s.x >> s.frame >> s.playing;
        shown.push_back(s);
    }
    const std::vector<Shown> expected = {
        {"tick", 2, 1, 1},   // after tick 1: a tenth of the way from x 0 to x 20
        {"tick", 10, 5, 1},  // tick 5
        {"tick", 18, 9, 1},  // tick 9
        {"tick", 0, 0, 1},   // tick 10: the loop wraps to the first key
        {"tick", 4, 2, 1},   // tick 12
        {"once", 0, 0, 0},   // played once to the end: stopped in the frame-0 pose
    };
    ASSERT_EQ(shown.size(), expected.size()) << run.err;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].label, expected[i].label);
        EXPECT_NEAR(shown[i].x, expected[i].x, 1e-3f);
        EXPECT_NEAR(shown[i].frame, expected[i].frame, 1e-3f);
        EXPECT_EQ(shown[i].playing, expected[i].playing);
    }
    ASSERT_EQ(other.size(), 1u) << run.err;
    EXPECT_EQ(other[0],
              "[MessageBox] caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid animtrack handle in "
              "function GetAnimTrackLength\"");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
}  // namespace orv
