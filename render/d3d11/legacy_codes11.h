#pragma once
// The codes the fixed-function emulation effect takes, from what the facade's state emulation
// passes: texture-stage operations and arguments (Direct3D 9 values minus one), alpha comparisons
// (Direct3D 9 values), and the last colour and alpha stages that the effect blends up to.
#include <array>
#include <cstdint>

namespace orv::render::d3d11 {

inline constexpr std::uint32_t kEmulatedStages = 8;

// Operations: 0 disable, 1 select argument 1, 2 select argument 2, 3 add, 4 add smooth, 5 add
// signed, 6 add signed 2x, 7 subtract, 8 modulate, 9 modulate 2x, 10 modulate 4x, 11 dot product,
// 12 linear interpolation. Anything without a code becomes 0.
std::int32_t StageOperationCode(std::uint32_t d3d9OperationMinusOne);
// Arguments: 0 other, 1 current, 2 diffuse, 3 specular, 4 temporary, 5 texture.
std::int32_t StageArgumentCode(std::uint32_t d3d9ArgumentMinusOne);
// Comparisons 1 to 8 become 0 to 7 (never ... always); anything else becomes 5.
std::int32_t AlphaFunctionCode(std::int32_t d3d9Comparison);

struct StageOperations {
    std::array<std::int32_t, kEmulatedStages> colour{};
    std::array<std::int32_t, kEmulatedStages> alpha{};
    std::array<bool, kEmulatedStages> textured{};
};
// The highest stage number plus one among the stages with a texture and a non-zero operation
// (0 when there is none): colour operations for `colour`, alpha operations for `alpha`.
struct LastStages {
    std::int32_t colour = 0;
    std::int32_t alpha = 0;
    bool operator==(const LastStages&) const = default;
};
LastStages ComputeLastStages(const StageOperations& stages);

}  // namespace orv::render::d3d11
