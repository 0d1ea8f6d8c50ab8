#pragma once
// Where a vertex shader's input semantic reaches the Direct3D 9-shaped device: the attribute
// location its vertex declarations feed for that usage and usage index.
#include <cstdint>
#include <string>

namespace orv::platform::effects {

// -1 for a semantic the device's declarations have no place for.
int VertexInputLocation9(const std::string& semantic, std::uint32_t index);

}  // namespace orv::platform::effects
