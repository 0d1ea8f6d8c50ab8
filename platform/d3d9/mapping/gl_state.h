#pragma once
// The plain OpenGL state of a draw, from the device's render and sampler states: blending with
// separate alpha and write masks, depth, two-sided stencil, fill, culling, depth bias, and the
// samplers. Internal to platform/d3d9.
#include <cstdint>

#include "platform/gfx/samplers.h"
#include "platform/gfx/state.h"

namespace orv::platform::d3d9 {

// `renderStates` is indexed by render-state number (256 words).
gfx::BlendState BlendStateOf(const std::uint32_t* renderStates);
// Depth and stencil apply only with a depth target (and stencil only with stencil bits): without
// one OpenGL would test nothing anyway, and the states must not refuse the draw.
gfx::DepthStencilState DepthStencilStateOf(const std::uint32_t* renderStates, bool depthTarget, bool stencilBits);
std::uint8_t StencilReferenceOf(const std::uint32_t* renderStates);
// Triangles clockwise on the target are front faces (the context's rows run from the top, so
// OpenGL sees them as on screen). `depthBits` scales DEPTHBIAS to units of the depth target.
gfx::RasterState RasterStateOf(const std::uint32_t* renderStates, int depthBits);
// `samplerStates` is indexed by sampler-state number (14 words).
gfx::SamplerDesc SamplerDescOf(const std::uint32_t* samplerStates);

}  // namespace orv::platform::d3d9
