#pragma once
// An effect's instance per viewport: one render target per RENDERCOLORTARGET and
// RENDERDEPTHSTENCILTARGET parameter, sized from the declaration (viewport ratio or dimensions),
// re-made when the viewport's size changes, released before a device reset and made again after it.
#include <cstdint>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

// The instance of the effect for the viewport, found (re-sized when the viewport's size changed)
// or made; null, with nothing linked, when it cannot be made.
ShaderInstance* GetShaderInstance(ShaderEffect& effect, scene::ViewportRecord& viewport);
bool BuildInstanceTargets(ShaderInstance& instance);
bool CreateShaderTargetTexture(ShaderRenderTarget& target);
bool ResizeInstanceTargets(ShaderInstance& instance, std::int32_t width, std::int32_t height);

void ReleaseShaderTargets(IntrusiveList<ShaderRenderTarget>& targets);
void RecreateShaderTargets(IntrusiveList<ShaderRenderTarget>& targets);
// Around a device reset: every target of every instance of every effect.
void ReleaseAllShaderTargets();
void RecreateAllShaderTargets();

// Unlinks the instance from its viewport and effect, frees its targets, and frees it.
void DeleteShaderInstance(ShaderInstance* instance);
void DestroyAllShaderInstances(ShaderEffect& effect);
// The viewport's instance of the effect, or null.
ShaderInstance* FindShaderInstance(const ShaderEffect& effect, const scene::ViewportRecord& viewport);

}  // namespace orv::pipeline
