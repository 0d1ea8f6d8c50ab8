#pragma once
// The engine of the model benchmarks (bench/support/engine_start.h) with a 64 x 48 DX window, the
// standard file functions and a command table bound with quiet probes: what the models are loaded
// into and saved from; and the timed loads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/support/engine_start.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/engine/bound_table.h"

namespace orv::bench {

// The bound commands, made once for the process; null when the engine could not be started.
inline const client::CommandCells* ModelLoadEngine() {
    static const client::CommandCells* cells = []() -> const client::CommandCells* {
        if (!StartEngine(64, 48)) return nullptr;
        services::InitFileFunctionTable();
        static test::BoundTable bound{host::kBindQuietProbes};
        static const client::CommandCells made = bound.Cells();
        return &made;
    }();
    return cells;
}

// Loads the model file at `path` in every iteration (LoadAnimEnt when `animated`, else LoadEnt,
// both with flag 2) and kills it outside the timing. The benchmark fails when the engine or the
// file could not be made, or a load fails; the counter "triangles" reports the model's size.
inline void TimeModelLoads(benchmark::State& state, const std::string& path, bool animated, double triangles) {
    const client::CommandCells* cmd = ModelLoadEngine();
    if (cmd == nullptr || path.empty()) {
        state.SkipWithError("the engine or the file could not be made");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        const std::uintptr_t model = animated ? cmd->LoadAnimEnt(path.c_str(), 0, 2) : cmd->LoadEnt(path.c_str(), 0, 2);
        failed |= model == 0;
        state.PauseTiming();
        if (model != 0) cmd->KillEnt(model);
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("a load failed");
    state.counters["triangles"] = triangles;
}

}  // namespace orv::bench
