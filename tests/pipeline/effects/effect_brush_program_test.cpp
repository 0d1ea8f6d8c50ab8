// The bound program that loads an effect, puts it on a brush and draws with it, run as the user runs
// it on both back-ends: what it reads from its presented frames.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/programs/run_program.h"

namespace orv {
namespace {

std::string Box(const std::string& text) {
    return "[MessageBox] caption=\"Notice\" icon=none buttons=OK text=\"" + text + "\"\n";
}

TEST(EffectBrushProgram, ASquarePaintedWithAnEffectBrushTakesTheEffectsColour) {
    for (const char* api : {"d3d9", "d3d11"}) {
        SCOPED_TRACE(api);
        test::ScratchFolder folder;
        const auto run = test::RunProgram(std::string(PROGRAMS_DIR) + "/effect_brush_" + api, folder.path());
        // The effect's orange (0.5 green, 128 once stored); without the effect the full-bright white
        // square.
        EXPECT_EQ(run.err, Box("effect FF8000") + Box("background 112233") + Box("plain FFFFFF"));
        EXPECT_EQ(run.exitCode, 0);
    }
}

}  // namespace
}  // namespace orv
