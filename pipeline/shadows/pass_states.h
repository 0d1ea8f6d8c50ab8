#pragma once
// The render states of the shadow pass. ResetRenderStateCache queues the pass defaults of every
// cached record, then the states volumes are drawn with (depth test on, depth writes off, stencil
// incremented where front faces pass, colour kept through blending ZERO, ONE, a small depth bias),
// and sends the default material. ResetPassStates darkens every pixel whose stencil value is 1 or
// more with a quad over the whole target (black at alpha 0.8) and queues what ordinary drawing
// expects afterwards.
#include <cstdint>

#include "pipeline/effects/drawing/screen_quad.h"
#include "platform/d3d9/types/records.h"

namespace orv::pipeline {

// DEPTHBIAS of the volumes: the float -0.0002.
inline constexpr std::uint32_t kShadowDepthBiasBits = 0xB951B717u;

// The material of the volumes (black, alpha 1, power 0) and of the overlay (all 0 but the diffuse
// alpha, 0.8).
platform::d3d9::Material9 ShadowVolumeMaterial();
platform::d3d9::Material9 ShadowOverlayMaterial();

// The overlay quad over the whole target: red at alpha 255, two texture-coordinate pairs.
const ScreenQuad& OverlayQuad();

void ResetRenderStateCache();
void ResetPassStates();
// Draws the overlay quad with identity transforms, then gives the camera transforms back.
void DrawShadowOverlayQuad();

}  // namespace orv::pipeline
