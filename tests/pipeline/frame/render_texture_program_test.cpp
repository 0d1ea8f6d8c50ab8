// The bound program that shows a render texture on a square and kills a queued one from its
// window's draw callback, run as the user runs it on both back-ends: what it read from its
// presented frame, and that it ends cleanly.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const std::string& text) {
    return "[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(RenderTextureProgram, TheTexturesViewShowsOnTheSquareAndAQueuedKillEndsCleanly) {
    for (const char* api : {"d3d9", "d3d11"}) {
        SCOPED_TRACE(api);
        test::ScratchFolder folder;
        const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/render_texture_" + api, folder.path());
        // The red square seen by the texture's camera, on the white square; one kill, then two
        // frames and the end without a report.
        EXPECT_EQ(run.err, Box("centre FF0000") + Box("kills 000001"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace orv
