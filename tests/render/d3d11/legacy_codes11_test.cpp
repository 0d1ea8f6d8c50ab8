// The codes of the fixed-function emulation: stage operations and arguments, alpha comparisons and
// the last stages the effect blends up to.
#include "render/d3d11/legacy_codes11.h"

#include <gtest/gtest.h>

namespace orv::render::d3d11::test {
namespace {

TEST(LegacyCodes11, StageOperationsArgumentsAndAlphaFunctionsAsTables) {
    // Direct3D 9 operation (the value passed is one less) -> effect code.
    const std::pair<std::uint32_t, std::int32_t> operations[] = {
        {1, 0},  {2, 1},  {3, 2},  {4, 8},  {5, 9},   {6, 10},  {7, 3},
        {8, 5},  {9, 6},  {10, 7}, {11, 4}, {24, 11}, {26, 12}, {12, 0},  // blend diffuse alpha: not supported
        {13, 0}, {22, 0}, {25, 0}, {27, 0}, {0, 0},   {1000, 0}};
    for (const auto& [d3d9, code] : operations) EXPECT_EQ(StageOperationCode(d3d9 - 1), code) << d3d9;
    // Direct3D 9 argument -> effect code.
    const std::pair<std::uint32_t, std::int32_t> arguments[] = {{0, 2}, {1, 1}, {2, 5}, {3, 0},
                                                                {4, 3}, {5, 4}, {6, 0}, {0x12, 0}};
    for (const auto& [d3d9, code] : arguments) EXPECT_EQ(StageArgumentCode(d3d9 - 1), code) << d3d9;
    const std::pair<std::int32_t, std::int32_t> functions[] = {{1, 0}, {4, 3}, {8, 7}, {6, 5}, {0, 5}, {9, 5}, {-1, 5}};
    for (const auto& [d3d9, code] : functions) EXPECT_EQ(AlphaFunctionCode(d3d9), code) << d3d9;
}

TEST(LegacyCodes11, LastStagesCountOnlyTexturedStagesWithAnOperation) {
    StageOperations stages;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{0, 0}));
    stages.colour[0] = 8;
    stages.alpha[0] = 1;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{0, 0})) << "no texture bound";
    stages.textured[0] = true;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{1, 1}));
    stages.colour[2] = 8;
    stages.textured[2] = true;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{3, 1}));
    stages.textured[2] = false;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{1, 1})) << "unbinding returns to the earlier stage";
    stages.alpha[7] = 3;
    stages.textured[7] = true;
    EXPECT_EQ(ComputeLastStages(stages), (LastStages{1, 8}));
}

}  // namespace
}  // namespace orv::render::d3d11::test
