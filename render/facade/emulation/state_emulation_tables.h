#pragma once
// The state-emulation handler tables: without native device access (the Direct3D 11 back-end) the
// render-state cache hands every Direct3D 9 state it sends to the handler registered for that state
// number. An empty entry means the state does nothing on that back-end.
#include <array>
#include <cstdint>

namespace orv::render::facade {

inline constexpr std::uint32_t kEmulatedRenderStates = 210;
inline constexpr std::uint32_t kEmulatedSamplerStates = 14;
inline constexpr std::uint32_t kEmulatedStageStates = 33;

using RenderStateHandler = void (*)(std::uint32_t value);
// (sampler or stage, value)
using UnitStateHandler = void (*)(std::uint32_t unit, std::uint32_t value);

struct StateEmulationTables {
    std::array<RenderStateHandler, kEmulatedRenderStates> renderStates{};
    std::array<UnitStateHandler, kEmulatedSamplerStates> samplerStates{};
    std::array<UnitStateHandler, kEmulatedStageStates> stageStates{};
    // Turns the dirty emulated records into device state before a draw; false forbids the draw.
    // Empty: nothing to apply.
    bool (*applyStates)() = nullptr;
};

StateEmulationTables& EmulationHandlers();

// Hands one state to its handler; states outside a table or without a handler do nothing.
void EmulateRenderState(std::uint32_t state, std::uint32_t value);
void EmulateSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value);
void EmulateStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value);
bool ApplyEmulatedStates();

}  // namespace orv::render::facade
