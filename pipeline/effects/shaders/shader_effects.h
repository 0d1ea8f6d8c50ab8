#pragma once
// Shader handles and the shared effects they hold: the global handle and effect lists, loading an
// effect file (its folder current while it loads, the previous folder back on every path), the
// technique table with validation and the order choice, selecting a technique, and destruction.
#include <cstdint>
#include <string>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

// A new handle on a new effect loaded from the path; null for an empty path or a file that does
// not load as an effect. Flag bit 0 swaps the matrix setters (effect flag 0x8), bit 1 sets effect
// flag 0x4.
ShaderHandle* LoadShaderFile(const char* path, std::uint32_t flags);
// A new handle in the global list, without effect.
ShaderHandle* ConstructShaderHandle();
// A new handle on the effect (its count plus 1); null for no effect.
ShaderHandle* NewShaderHandleForEffect(ShaderEffect* effect);
// Drops the handle's count (the effect goes at 0), unlinks it, ends it as a handle and frees it.
void ReleaseShaderHandle(ShaderHandle* handle);
// Releases every handle (shutdown and the last window's teardown), then sets the semantic indices.
void DeleteAllShaderHandles();

// The effect made from the file name (in the current folder); null when it does not load.
ShaderEffect* CreateShaderEffect(const char* fileName, std::uint32_t flags);
void DestroyShaderEffect(ShaderEffect* effect);
// Makes the technique current (an index below the count), clearing flag 0x1.
void SelectTechnique(ShaderEffect& effect, std::uint32_t index);
// The current technique's name; empty while no technique is selected.
const char* CurrentTechniqueName(const ShaderEffect& effect);

const IntrusiveList<ShaderEffect>& ShaderEffects();
std::int32_t ShaderEffectCount();

// The matrix setters: 0, or the invalid-call code when the render effect refuses.
std::int32_t SetEffectMatrix(render::facade::IMosk3DEffect9* effect, EffectHandle parameter, const float* matrix);
std::int32_t SetEffectMatrixTranspose(render::facade::IMosk3DEffect9* effect, EffectHandle parameter,
                                      const float* matrix);

}  // namespace orv::pipeline
