#pragma once
// The built-in fixed-function emulation effect (the program's "FX" resource 102): its text, which
// the device makes into an effect from memory when the legacy pipeline is first asked for.
#include <cstddef>

namespace orv::render::d3d11 {

inline constexpr const char* kEmulationResourceType = "FX";
inline constexpr int kEmulationResourceNumber = 102;

const char* EmulationEffectText();
std::size_t EmulationEffectSize();

}  // namespace orv::render::d3d11
