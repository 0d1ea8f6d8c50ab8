#pragma once
// The commands as a program bound with strict handle checks calls them (validating entries): the
// command table most benchmarks call through, bound once for the process.
#include "tests/support/engine/bound_table.h"

namespace orv::bench {

inline const client::CommandCells& ValidatingCells() {
    static const test::BoundTable table(host::kBindValidating);
    static const client::CommandCells cells = table.Cells();
    return cells;
}

}  // namespace orv::bench
