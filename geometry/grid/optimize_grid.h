#pragma once
// The working grid of a scene optimisation: cubic cells of one size laid over a mesh's world box,
// starting at its low corner. Cell (x, y, z) is entry (z + y kz) kx + x of the cell table: x
// varies fastest, then z, then y.
#include <cstdint>

namespace orv::geometry {

// The most cells a grid may have; a larger table counts as running out of memory.
inline constexpr std::int64_t kOptimizeGridCellLimit = 1 << 22;

struct OptimizeGrid {
    float size = 0;
    float origin[3] = {};
    float far[3] = {};
    std::int32_t kx = 1, ky = 1, kz = 1;
    std::int64_t CellCount() const { return static_cast<std::int64_t>(kx) * ky * kz; }
};

enum class GridSetup {
    kSplit,     // more than one cell: the mesh is cut
    kOneCell,   // the mesh fits one cell (or the size is not above 0): nothing to cut
    kTooLarge,  // the cell table would pass the cell limit: nothing is split
};

// Lays the grid over the box from `origin` to `far`: per axis (far - origin) / size truncated toward
// zero, at least 1, counted in 64 bits.
GridSetup SetUpOptimizeGrid(float size, const float origin[3], const float far[3], OptimizeGrid& grid);

// The cell of a point: per axis (point - origin) / size truncated toward zero, limited to 0 below
// and count - 1 above (a coordinate that is not a number counts as 0).
std::int32_t CellIndexOf(const float point[3], const OptimizeGrid& grid);

// The cell's coordinates along each axis.
void CellCoordinatesOf(std::int32_t cell, const OptimizeGrid& grid, std::int32_t& x, std::int32_t& y, std::int32_t& z);

}  // namespace orv::geometry
