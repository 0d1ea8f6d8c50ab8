#pragma once
// The grouping of a grid's cell meshes by recursive halving: the longest axis (x, then y, then z on
// ties) is halved while it holds more than four cells; each half becomes a group under its parent,
// and a group left with at most four children hands them to its parent and goes.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/grid/optimize_grid.h"

namespace orv::geometry {

struct CellGroup;

// A child of a group: a cell (its index in the grid's table) or a group of its own.
struct CellGroupChild {
    std::int32_t cell = -1;  // -1 for a group
    std::unique_ptr<CellGroup> group;
};

struct CellGroup {
    std::vector<CellGroupChild> children;  // in the order they were given this parent
};

// Groups the cells of `grid` for which `occupied` (one flag per table entry) is set under `root`,
// which gains the children in the order the halving gives them. `occupied` holds CellCount()
// entries.
void PlanCellGroups(const OptimizeGrid& grid, const std::vector<bool>& occupied, CellGroup& root);

}  // namespace orv::geometry
