/*
 * Builds a tree of the occupied grid cells by halving the grid along its longest axis until no
 * side exceeds four cells. Small parts list their occupied cells directly. On the way back up, a
 * half with more than four children stays a group, while a smaller one is dissolved into its
 * parent, so empty regions leave no trace.
 */
#include "geometry/grid/cell_groups.h"

namespace orv::geometry {
namespace {

// A part of the grid: cells from `low` (inclusive) to `high` (exclusive) on each axis.
struct SubGrid {
    std::int32_t low[3];
    std::int32_t high[3];
    std::int32_t Count(int axis) const { return high[axis] - low[axis]; }
};

void SplitCellGroup(CellGroup& parent, const SubGrid& part, const OptimizeGrid& grid,
                    const std::vector<bool>& occupied) {
    // Ties go to the earlier axis: sides 5, 5, 5 split on x, and 4, 6, 6 on y.
    int axis = 0;
    if (part.Count(1) > part.Count(0)) axis = 1;
    if (part.Count(2) > part.Count(0) && part.Count(2) > part.Count(1)) axis = 2;
    const std::int32_t d = part.Count(axis);
    if (d <= 4) {
        // Table order: x fastest, then z, then y.
        for (std::int32_t y = part.low[1]; y < part.high[1]; ++y)
            for (std::int32_t z = part.low[2]; z < part.high[2]; ++z)
                for (std::int32_t x = part.low[0]; x < part.high[0]; ++x) {
                    // With kx = 10 and kz = 8, the cell x = 3, y = 2, z = 5 has index (5 + 2 * 8)
                    // * 10 + 3 = 213.
                    const std::int32_t cell = (z + y * grid.kz) * grid.kx + x;
                    if (occupied[static_cast<std::size_t>(cell)]) parent.children.push_back({cell, nullptr});
                }
        return;
    }
    // An odd count gives the upper half the extra cell: 5 becomes 2 and 3.
    const std::int32_t half = d / 2;
    for (int which = 0; which < 2; ++which) {
        SubGrid sub = part;
        if (which == 0) {
            sub.high[axis] = part.low[axis] + half;
        } else {
            sub.low[axis] = part.low[axis] + half;
        }
        parent.children.push_back({-1, std::make_unique<CellGroup>()});
        const std::size_t at = parent.children.size() - 1;
        SplitCellGroup(*parent.children[at].group, sub, grid, occupied);
        // Ownership is taken out first, so the children outlive the erase of their placeholder
        // entry.
        std::unique_ptr<CellGroup> group = std::move(parent.children[at].group);
        if (group->children.size() > 4) {
            parent.children[at].group = std::move(group);
            continue;
        }
        parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(at));
        for (CellGroupChild& child : group->children) parent.children.push_back(std::move(child));
    }
}

}  // namespace

void PlanCellGroups(const OptimizeGrid& grid, const std::vector<bool>& occupied, CellGroup& root) {
    SplitCellGroup(root, SubGrid{{0, 0, 0}, {grid.kx, grid.ky, grid.kz}}, grid, occupied);
}

}  // namespace orv::geometry
