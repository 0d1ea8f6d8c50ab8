#pragma once
// A small keyed model (.3kv text) that the project makes itself, for the converter's run command
// and its tests: one object of three linked limbs (a body, an arm on it, a hand on the arm), each a
// coloured mesh without a texture, and one animation block that moves the arm and the hand.

#include <cstdint>
#include <string>

namespace orv::tools {

inline constexpr std::uint32_t kSampleLimbCount = 3;
inline constexpr std::uint32_t kSampleVertexCount = 11;   // over all limbs
inline constexpr std::uint32_t kSampleTriangleCount = 7;  // over all limbs
inline constexpr std::uint32_t kSampleKeyCount = 4;       // key sets of the animation block

// The model's text.
std::string SampleModelText();

// Writes the model to `path`; false when the file cannot be written whole.
bool WriteSampleModel(const std::string& path);

}  // namespace orv::tools
