#pragma once
// A pass's render-state assignments and a sampler's sampler_state assignments, applied to the
// Direct3D 9-shaped device by name ("ZEnable = false;", "MinFilter = Linear;"). Values are the
// platform's names of the state's values, numbers, or true/false.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d9/device9.h"
#include "platform/effects/fx/effect_source.h"

namespace orv::platform::effects {

bool EqualsIgnoringCase(const std::string& a, const char* b);

// States this device does not know (shader constants, fixed-function texture stages, ...) are left
// alone; the names of those skipped are returned.
std::vector<std::string> ApplyPassStates9(d3d9::Device9& device, const std::vector<StateAssignment>& states);
void ApplySamplerStates9(d3d9::Device9& device, std::uint32_t sampler, const std::vector<StateAssignment>& states);

}  // namespace orv::platform::effects
