#pragma once
// Drawing with an effect: StepEffectScript advances a shader handle's effect to its next drawing
// point and answers what the caller does now. 0: nothing more (the effect is closed, its cycle
// ended); 1: the script reached ScriptExternal (the effect is closed; the caller renders the inner
// content and calls again); 2: draw now with the current pass applied, then call again. Between
// calls the effect keeps its place (technique, pass, script command). An effect without a usable
// technique, or met while another effect is open, is drawn once without being applied.
#include <array>
#include <cstdint>

#include "pipeline/effects/effect_records.h"

namespace orv::pipeline {

inline constexpr std::uint32_t kVerdictDone = 0;
inline constexpr std::uint32_t kVerdictExternal = 1;
inline constexpr std::uint32_t kVerdictDraw = 2;

// The stepping state (main thread only).
struct EffectStepping {
    ShaderEffect* effect = nullptr;      // the effect being stepped
    ShaderHandle* openHandle = nullptr;  // the handle whose effect is open on the device
    ShaderInstance* instance = nullptr;  // the effect's instance for the current viewport
    std::int32_t renderPortIndex = -1;   // the light index a screen effect's RenderPort chose
    std::array<render::core::RenderTargetRecord*, 4> colourTargets{};  // bound at colour indices 0-3
};

EffectStepping& Stepping();

std::uint32_t StepEffectScript(ShaderHandle& handle);
// The same for a technique with a technique script (called by StepEffectScript after its set-up).
std::uint32_t StepTechniqueScript(ShaderHandle& handle);

// The stepping state back to its start (the last window's teardown and tests).
void ResetEffectStepping();

}  // namespace orv::pipeline
