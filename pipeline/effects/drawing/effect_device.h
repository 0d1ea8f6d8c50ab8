#pragma once
// Keeping the device and the render-state cache in step around effects. Opening an effect gives the
// device exactly what the cache holds before the effect begins; closing it puts the device and the
// cache both on the defaults. On Direct3D 9 the native effect's technique calls do the work; on
// Direct3D 11 the open effect becomes the active effect (the previous one waits on a stack), whose
// texture parameters take the stages' textures and whose pass a draw commits. The full-screen quad
// of a buffer draw is drawn here too.
#include <cstddef>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::render::Ax {
class Effect;
}

namespace orv::pipeline {

// The five operations on the effect being stepped (Stepping().effect).
void OpenEffect(ShaderHandle& handle);
void BeginEffectPass(std::uint32_t pass);
void EndEffectPass();
void CloseEffect();
void DrawFullScreenQuad();

// While an effect is open: its texture bindings and its instance's targets become the pending
// textures of their stages (before the cache's flush of an item draw or a quad).
void BindEffectTextures();
// While an effect is open, before each drawn object: the world and light semantics, committed to the
// pass.
void CommitItemSemantics();

// The Direct3D 11 active effect (null: the legacy pipeline draws) and the depth of its stack.
render::facade::IMosk3DEffect9* ActiveEffect();
std::size_t ActiveEffectDepth();
// The active effect's texture parameter of a stage (0 when it has none).
bool ActiveEffectTexture(std::uint32_t stage, render::Ax::Effect** effect, EffectHandle* parameter);
// Commits the active effect's pass before a draw; false without an active effect.
bool CommitActiveEffect();
void ResetEffectDevice();

}  // namespace orv::pipeline
