// The bound programs that draw a lit red square and a culled grid of squares, run as the user runs
// them on both back-ends: what they read from their presented frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const std::string& text) {
    return "[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(LitSquareProgram, SyncDrawsTheLitSquareOnBothBackEnds) {
    for (const char* api : {"d3d9", "d3d11"}) {
        SCOPED_TRACE(api);
        test::ScratchFolder folder;
        const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/lit_square_" + api, folder.path());
        // Full diffuse light on red: FF; half of it (cos 60) above the ambient 1E: 9E; the camera
        // moved right shows the background where the square's right part was, and the square
        // further left.
        EXPECT_EQ(run.err, Box("centre FF1E1E") + Box("corner A8A8A8") + Box("background 112233") +
                               Box("turned 9E1E1E") + Box("moved right 112233") + Box("moved left FF1E1E"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

// 1,000 squares of which 100 are in view: only those are drawn (two triangles each), and the
// picture is the one drawn with the frustum test off for every square.
TEST(CulledGridProgram, OnlyTheSquaresInViewAreDrawnOnBothBackEnds) {
    for (const char* api : {"d3d9", "d3d11"}) {
        SCOPED_TRACE(api);
        test::ScratchFolder folder;
        const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/culled_grid_" + api, folder.path());
        EXPECT_EQ(run.err, Box("culled 200") + Box("unculled 2000") + Box("same picture 1"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace orv
