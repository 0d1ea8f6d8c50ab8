#pragma once
// The fx_5_0 state objects: a BlendState, DepthStencilState or RasterizerState block read into the
// device's description (values by the platform's names, "SRC_ALPHA", "LESS_EQUAL", "WIREFRAME", or
// as numbers; names not known keep the description's default), and the arguments of a pass's
// SetBlendState, SetDepthStencilState and SetRasterizerState calls.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d11/types11.h"
#include "platform/effects/fx/effect_source.h"

namespace orv::platform::effects {

d3d11::BlendDesc11 BlendDescOf(const std::vector<StateAssignment>& states);
d3d11::DepthStencilDesc11 DepthStencilDescOf(const std::vector<StateAssignment>& states);
d3d11::RasterizerDesc11 RasterizerDescOf(const std::vector<StateAssignment>& states);

// "NoBlend, float4(0, 0, 0, 0), 0xFFFFFFFF", "DepthOn, 1", "Solid": the object's name ("" for
// NULL), the blend factor, the sample mask and the stencil reference (absent ones keep these values).
struct PassStateCall {
    std::string object;
    float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t sampleMask = 0xFFFFFFFFu;
    std::uint32_t stencilReference = 0;
};
PassStateCall ReadPassStateCall(const std::string& arguments);

}  // namespace orv::platform::effects
