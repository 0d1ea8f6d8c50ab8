// Grouping cells by recursive halving.

#include "geometry/grid/cell_groups.h"

#include <gtest/gtest.h>

#include <string>

namespace orv::geometry {
namespace {

// The tree as text: a cell as its index, a group as its children in brackets.
std::string Shape(const CellGroup& group) {
    std::string out;
    for (const CellGroupChild& child : group.children) {
        if (!out.empty()) out += ' ';
        out += child.group ? "[" + Shape(*child.group) + "]" : std::to_string(child.cell);
    }
    return out;
}

OptimizeGrid Grid(std::int32_t kx, std::int32_t ky, std::int32_t kz) {
    OptimizeGrid grid;
    grid.size = 1;
    grid.kx = kx;
    grid.ky = ky;
    grid.kz = kz;
    return grid;
}

TEST(CellGroups, HalvesTheLongestAxisAndDissolvesSmallGroups) {
    struct Case {
        OptimizeGrid grid;
        std::vector<int> empty;  // cells without a mesh
        const char* shape;
    };
    const Case cases[] = {
        // 10 x 1 x 1: halves of 5 and 5, each cut into 2 and 3, which dissolve into their half.
        {Grid(10, 1, 1), {}, "[0 1 2 3 4] [5 6 7 8 9]"},
        {Grid(4, 1, 1), {}, "0 1 2 3"},
        {Grid(2, 2, 2), {}, "0 1 2 3 4 5 6 7"},  // table order: x, then z, then y
        // Half of the cells empty: the halves keep too few children and dissolve.
        {Grid(10, 1, 1), {1, 2, 3, 6, 7, 8}, "0 4 5 9"},
        // A tie between x and y keeps x; 1 x 6 x 1 cuts along y.
        {Grid(1, 6, 1), {}, "0 1 2 3 4 5"},
        {Grid(1, 1, 12), {}, "[0 1 2 3 4 5] [6 7 8 9 10 11]"},
        // 5 x 5: x halves into 2 and 3 columns, each cut along y into 2 and 3 rows; the second column
        // half keeps only its two row groups and dissolves into the root.
        {Grid(5, 5, 1), {}, "[0 1 5 6 [10 11 15 16 20 21]] [2 3 4 7 8 9] [12 13 14 17 18 19 22 23 24]"},
    };
    for (const Case& c : cases) {
        std::vector<bool> occupied(static_cast<std::size_t>(c.grid.CellCount()), true);
        for (int e : c.empty) occupied[static_cast<std::size_t>(e)] = false;
        CellGroup root;
        PlanCellGroups(c.grid, occupied, root);
        EXPECT_EQ(Shape(root), c.shape) << c.grid.kx << " x " << c.grid.ky << " x " << c.grid.kz;
    }
}

}  // namespace
}  // namespace orv::geometry
