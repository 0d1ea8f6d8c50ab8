#pragma once
// Drawing with an effect: StepEffectScript advances a shader handle's effect to its next drawing
// point and answers what the caller does now. 0: nothing more (the effect is closed, its cycle
// ended); 1: the script reached ScriptExternal (the effect is closed; the caller renders the inner
// content and calls again); 2: draw now with the current pass applied, then call again. Between
// calls the effect keeps its place (technique, pass, script command). An effect without a usable
// technique, or met while another effect is open, is drawn once without being applied.
#include <array>
#include <cstdint>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::scene {
struct WorldGroup;
}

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
    ShaderEffect* screen = nullptr;      // the screen effect whose content is being queued
    std::array<render::core::RenderTargetRecord*, 4> colourTargets{};  // bound at colour indices 0-3
};

// The stepping state (read at every effect draw, so inline).
extern EffectStepping gEffectStepping;
inline EffectStepping& Stepping() { return gEffectStepping; }

std::uint32_t StepEffectScript(ShaderHandle& handle);
// The same for a technique with a technique script (called by StepEffectScript after its set-up).
std::uint32_t StepTechniqueScript(ShaderHandle& handle);

// The stepping state back to its start (the last window's teardown and tests).
void ResetEffectStepping();

// Before a z-group's items are queued inside a screen effect: the light its render port names in the
// z-group's gathered light table (indices 8 and up name none) becomes its render-port light, and the
// camera moves to it (or back). False when the lights cannot be gathered.
bool ScreenEffectZGroup(scene::WorldGroup& group, std::int32_t z);

// Marks the handle's effect as the screen effect whose content is queued while it lives.
class ScreenEffectScope {
 public:
    explicit ScreenEffectScope(ShaderHandle* handle);
    ~ScreenEffectScope();
    ScreenEffectScope(const ScreenEffectScope&) = delete;
    ScreenEffectScope& operator=(const ScreenEffectScope&) = delete;

 private:
    ShaderEffect* saved_;
};

}  // namespace orv::pipeline
