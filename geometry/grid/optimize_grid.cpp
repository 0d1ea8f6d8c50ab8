/*
 * Turns a world box and a cell size into cell counts, and converts between points, cell
 * coordinates and table indices. The setup must have filled the grid before the lookups use it,
 * since they rely on its origin, size and counts.
 */
#include "geometry/grid/optimize_grid.h"

#include <cmath>

namespace orv::geometry {
namespace {

// (value - origin) / size truncated toward zero and limited to 0..count-1, without converting a
// value out of the integer range.
std::int32_t AxisCell(float value, float origin, float size, std::int32_t count) {
    const double at = (static_cast<double>(value) - origin) / size;
    // The negated test also catches NaN, which fails every comparison.
    if (!(at >= 1.0)) return 0;  // below the origin, inside the first cell, or not a number
    // With origin 0, size 10 and 3 cells, 15 gives cell 1, while 25 and 400 both give cell 2.
    if (at >= static_cast<double>(count - 1)) return count - 1;
    return static_cast<std::int32_t>(at);
}

}  // namespace

GridSetup SetUpOptimizeGrid(float size, const float origin[3], const float far[3], OptimizeGrid& grid) {
    // The counts start at 1 and change only for kSplit, so the other results leave a grid of one
    // cell.
    grid = OptimizeGrid{};
    grid.size = size;
    for (int a = 0; a < 3; ++a) {
        grid.origin[a] = origin[a];
        grid.far[a] = far[a];
    }
    if (!(size > 0)) return GridSetup::kOneCell;
    std::int64_t counts[3];
    for (int a = 0; a < 3; ++a) {
        const double n = (static_cast<double>(far[a]) - origin[a]) / size;
        if (!(n >= 1.0)) {
            // A box flat or reversed along this axis still gets one cell.
            counts[a] = 1;
        } else if (n >= static_cast<double>(kOptimizeGridCellLimit)) {
            return GridSetup::kTooLarge;
        } else {
            // An extent of 35 with size 10 gives 3 cells; points in the last 5 units are limited
            // into the third.
            counts[a] = static_cast<std::int64_t>(n);
        }
    }
    if (counts[0] * counts[1] * counts[2] <= 1) return GridSetup::kOneCell;
    if (counts[0] * counts[1] * counts[2] > kOptimizeGridCellLimit) return GridSetup::kTooLarge;
    grid.kx = static_cast<std::int32_t>(counts[0]);
    grid.ky = static_cast<std::int32_t>(counts[1]);
    grid.kz = static_cast<std::int32_t>(counts[2]);
    return GridSetup::kSplit;
}

std::int32_t CellIndexOf(const float point[3], const OptimizeGrid& grid) {
    const std::int32_t x = AxisCell(point[0], grid.origin[0], grid.size, grid.kx);
    const std::int32_t y = AxisCell(point[1], grid.origin[1], grid.size, grid.ky);
    const std::int32_t z = AxisCell(point[2], grid.origin[2], grid.size, grid.kz);
    return (z + y * grid.kz) * grid.kx + x;
}

void CellCoordinatesOf(std::int32_t cell, const OptimizeGrid& grid, std::int32_t& x, std::int32_t& y, std::int32_t& z) {
    // Undoes the index formula: with kx 4 and kz 3, cell 30 gives x 2, z 1, y 2, and (1 + 2 * 3) *
    // 4 + 2 is 30 again.
    x = cell % grid.kx;
    z = (cell / grid.kx) % grid.kz;
    y = cell / grid.kx / grid.kz;
}

}  // namespace orv::geometry
