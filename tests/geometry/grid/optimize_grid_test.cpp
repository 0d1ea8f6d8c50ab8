// Laying the grid over a box and finding the cell of a point.

#include "geometry/grid/optimize_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv::geometry {
namespace {

TEST(OptimizeGridSetUp, CountsCellsPerAxisAndRefusesTablesPastTheLimit) {
    const float origin[3] = {0, 0, 0};
    struct Case {
        float size;
        float far[3];
        GridSetup setup;
        std::int32_t kx, ky, kz;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {
             Case{10, {5, 5, 5}, GridSetup::kOneCell, 1, 1, 1},       // smaller than a cell
             Case{10, {100, 9, 9}, GridSetup::kSplit, 10, 1, 1},      // 10 x 1 x 1
             Case{10, {25, 39, 10}, GridSetup::kSplit, 2, 3, 1},      // truncated toward zero
             Case{0, {100, 100, 100}, GridSetup::kOneCell, 1, 1, 1},  // size not above 0
             Case{0.001f, {1e6f, 1e6f, 1e6f}, GridSetup::kTooLarge, 1, 1, 1},
             Case{1, {3000, 3000, 3000}, GridSetup::kTooLarge, 1, 1, 1},  // 2.7e10 cells: past 32 bits
             Case{1, {inf, 2, 2}, GridSetup::kTooLarge, 1, 1, 1},
         }) {
        OptimizeGrid grid;
        EXPECT_EQ(SetUpOptimizeGrid(c.size, origin, c.far, grid), c.setup) << c.size << " " << c.far[0];
        if (c.setup == GridSetup::kSplit) {
            EXPECT_EQ(grid.kx, c.kx);
            EXPECT_EQ(grid.ky, c.ky);
            EXPECT_EQ(grid.kz, c.kz);
        }
    }
}

TEST(OptimizeGridCells, IndexRunsXThenZThenYAndLimitsBothEnds) {
    const float origin[3] = {-10, 0, 5}, far[3] = {30, 20, 35};  // 4 x 2 x 3 cells of 10
    OptimizeGrid grid;
    ASSERT_EQ(SetUpOptimizeGrid(10, origin, far, grid), GridSetup::kSplit);
    const float nan = std::nanf("");
    struct Case {
        float point[3];
        std::int32_t cell;
    };
    for (const Case& c : {
             Case{{-10, 0, 5}, 0},
             Case{{1, 0, 5}, 1},
             Case{{-10, 0, 15}, 4},         // z next
             Case{{-10, 10, 5}, 12},        // then y
             Case{{29, 19, 34}, 23},        // the last cell
             Case{{1000, 1000, 1000}, 23},  // limited at the top
             Case{{-1000, -5, -1e30f}, 0},  // limited to 0 below the origin
             Case{{nan, nan, nan}, 0},      // not a number
             Case{{1e30f, -1e30f, 6}, 3},
         }) {
        const std::int32_t cell = CellIndexOf(c.point, grid);
        EXPECT_EQ(cell, c.cell) << c.point[0] << " " << c.point[1] << " " << c.point[2];
        std::int32_t x, y, z;
        CellCoordinatesOf(cell, grid, x, y, z);
        EXPECT_EQ((z + y * grid.kz) * grid.kx + x, cell);
    }
}

}  // namespace
}  // namespace orv::geometry
