#pragma once
// Named texture bindings of an effect's texture parameters, each holding its own texture handle so
// that the texture lives as long as the binding; and reading a string parameter for the program.
#include <cstdint>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

// The first binding whose name equals `name` without regard to case; null when none.
ShaderTextureBinding* FindShaderTextureBinding(const ShaderEffect& effect, const char* name);
// Binds the texture (a copy of the handle) to the named texture parameter, replaces the texture of
// an existing binding, or removes the binding for null; then sets the parameter's texture (or none)
// on the render effect. A name that is not a texture parameter makes no binding and changes nothing.
void SetShaderTextureBinding(ShaderEffect& effect, const char* name, geometry::TextureHandle* texture);
// Releases the binding's handle and frees it (unlinked by the caller).
void FreeShaderTextureBinding(ShaderTextureBinding* binding);
// Frees every binding of the effect.
void FreeAllShaderTextureBindings(ShaderEffect& effect);

// The string value of the named parameter as a new text in *result; the empty text when the
// parameter is missing or holds no text (the slot is always written, so the program never frees
// what it held before).
void GetShaderStringParam(const ShaderEffect& effect, char** result, const char* name);

}  // namespace orv::pipeline
