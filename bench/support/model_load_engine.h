#pragma once
// The engine of the model benchmarks (bench/support/engine_start.h) with a 64 x 48 DX window, the
// standard file functions and a command table bound with quiet probes: what the models are loaded
// into and saved from.
#include "bench/support/engine_start.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/bound_table.h"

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

}  // namespace orv::bench
