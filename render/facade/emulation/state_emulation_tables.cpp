/*
 * Routes each Direct3D 9 state number to the handler stored at that index in one shared set of
 * tables, whose entries all start out null. Until an entry is filled in, its state falls through
 * without effect, and an empty apply step answers true so that draws go ahead.
 */
#include "render/facade/emulation/state_emulation_tables.h"

namespace orv::render::facade {

StateEmulationTables& EmulationHandlers() {
    static StateEmulationTables tables;
    return tables;
}

void EmulateRenderState(std::uint32_t state, std::uint32_t value) {
    const StateEmulationTables& tables = EmulationHandlers();
    // The range test has to come first, because the array index itself is unchecked.
    if (state < kEmulatedRenderStates && tables.renderStates[state] != nullptr) tables.renderStates[state](value);
}

void EmulateSamplerState(std::uint32_t sampler, std::uint32_t type, std::uint32_t value) {
    const StateEmulationTables& tables = EmulationHandlers();
    if (type < kEmulatedSamplerStates && tables.samplerStates[type] != nullptr)
        tables.samplerStates[type](sampler, value);
}

void EmulateStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
    const StateEmulationTables& tables = EmulationHandlers();
    if (type < kEmulatedStageStates && tables.stageStates[type] != nullptr) tables.stageStates[type](stage, value);
}

bool ApplyEmulatedStates() {
    const StateEmulationTables& tables = EmulationHandlers();
    return tables.applyStates == nullptr || tables.applyStates();
}

}  // namespace orv::render::facade
