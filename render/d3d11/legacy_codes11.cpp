/*
 * Translates legacy stage and alpha-test numbers into the codes that the emulation effect's shader
 * switches on, and finds how many stages it has to run. The functions keep no state and can be
 * called in any order. Their results must stay in step with Operation, Argument and AlphaPasses in
 * the effect text, since a number changed on one side alone selects a different operation.
 */
#include "render/d3d11/legacy_codes11.h"

namespace orv::render::d3d11 {

// Unlisted values share code 0 with disable, and Stage then keeps the current colour or alpha.
std::int32_t StageOperationCode(std::uint32_t value) {
    switch (value) {
        case 0:
            return 0;  // disable
        case 1:
            return 1;  // select argument 1
        case 2:
            return 2;  // select argument 2
        case 3:
            return 8;  // modulate
        case 4:
            return 9;  // modulate 2x
        case 5:
            return 10;  // modulate 4x
        case 6:
            return 3;  // add
        case 7:
            return 5;  // add signed
        case 8:
            return 6;  // add signed 2x
        case 9:
            return 7;  // subtract
        case 10:
            return 4;  // add smooth
        case 23:
            return 11;  // dot product
        case 25:
            return 12;  // linear interpolation
        default:
            return 0;
    }
}

// Unlisted values become 0, which Argument answers with the stage's constant.
std::int32_t StageArgumentCode(std::uint32_t value) {
    switch (value) {
        case 0xFFFFFFFFu:
            return 2;  // diffuse
        case 0:
            return 1;  // current
        case 1:
            return 5;  // texture
        case 3:
            return 3;  // specular
        case 4:
            return 4;  // temporary
        default:
            return 0;
    }
}

// Shifts 1 to 8 down to 0 to 7, so 5 becomes 4, greater. Anything else gives 5, not-equal.
std::int32_t AlphaFunctionCode(std::int32_t comparison) {
    return comparison >= 1 && comparison <= 8 ? comparison - 1 : 5;
}

LastStages ComputeLastStages(const StageOperations& stages) {
    LastStages last;
    for (std::uint32_t stage = 0; stage < kEmulatedStages; ++stage) {
        // An untextured stage does not end the scan, so a later textured one can still raise the
        // bounds.
        if (!stages.textured[stage]) continue;
        // Stored as index + 1 to serve as an exclusive bound: colour operations on textured stages
        // 0 and 2 give 3.
        if (stages.colour[stage] != 0) last.colour = static_cast<std::int32_t>(stage) + 1;
        if (stages.alpha[stage] != 0) last.alpha = static_cast<std::int32_t>(stage) + 1;
    }
    return last;
}

}  // namespace orv::render::d3d11
