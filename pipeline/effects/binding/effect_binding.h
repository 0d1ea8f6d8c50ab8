#pragma once
// Binding an effect's parameters when it loads: texture parameters are recorded (and loaded from a
// ResourceName annotation when they carry one), every other parameter is matched by its semantic
// against the engine's 37 semantics (name, minimum size, list), with the annotations that the
// global script, the render targets and the lights add. The semantic index cells are what the
// binder and the semantic handlers compare with.
#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/effects/binding/effect_annotations.h"
#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

struct SemanticInfo {
    const char* name;
    std::uint32_t minimumBytes;
};
// Whether the semantic at `index` of the table goes to the world list: its name contains "WORLD".
bool IsWorldSemantic(std::uint32_t index);

// Sets the 37 index cells to 0 to 36 in table order (start-up and the last window's teardown).
void InitShaderSemanticIndices();

// The annotations of an effect object (parameter, technique or pass) as values.
std::vector<AnnotationValue> ReadObjectAnnotations(render::Ax::Effect& effect, EffectHandle object);

// Binds every parameter of the effect; false fails the load.
bool BindEffectParameters(EffectState& state);

// Frees every binding list, the texture parameter entries and the technique order of the effect.
void FreeEffectBindings(ShaderEffect& effect);

}  // namespace orv::pipeline
