#pragma once
// Writing the engine's values into an effect's bound parameters. The semantic handler table holds
// one handler per semantic (0-36), which writes the semantic's value into every parameter of the
// active binding list for it, and behind them the handlers of the 16 script commands (37 + opcode).
// Callers load the dirty mask with one of the effect's three masks (general, world, light) and
// flush it with the matching lists.
#include <cstdint>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

inline constexpr std::uint32_t kHandlerCount = 53;

using SemanticHandler = void (*)();
// Entry i of the table (null past its end).
SemanticHandler SemanticHandlerAt(std::uint32_t index);

// Runs the handlers of the set bits of the mask, lowest first, over the lists of the effect being
// stepped (Stepping().effect); the mask ends 0. Nothing without an effect.
void FlushSemanticUpdates(std::uint64_t mask, std::size_t list);
// The effect's general semantics, written when it begins a cycle.
void RefreshGeneralSemantics();
// Before each drawn object: the world stamp moves on and the world semantics are written. With no
// current entity nothing is written.
void RefreshWorldSemantics();
// After the lights change (a pass begin, a quad).
void RefreshLightSemantics();

// The light projection of a light of range r: 45-degree field of view, aspect 1, near plane 1 and
// far plane max(r, 1.001), so that no range divides by zero or puts far before near.
render::Matrix4x4 LightProjection(float range);

}  // namespace orv::pipeline
