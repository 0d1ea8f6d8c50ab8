// The sampler units shared by the stages of one program; in the effects library and in the shader
// compiler module, which both hand units out.
#include <algorithm>

#include "platform/effects/compiled/hlsl_compiler.h"

namespace orv::platform::effects {

int StageLinks::UnitOf(const std::string& sampler) {
    auto found = samplerUnits.find(sampler);
    if (found != samplerUnits.end()) return found->second;
    int unit = 0;
    for (const auto& [name, used] : samplerUnits) unit = std::max(unit, used + 1);
    samplerUnits[sampler] = unit;
    return unit;
}

}  // namespace orv::platform::effects
