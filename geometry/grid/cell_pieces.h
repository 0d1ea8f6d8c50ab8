#pragma once
// The cutting of a surface along the grid: each triangle goes to the cell of its centroid (in world
// space), and each cell's piece copies every source vertex it uses once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/grid/optimize_grid.h"

namespace orv::geometry {

struct CellPiece {
    std::int32_t cell = 0;
    std::vector<std::uint16_t> sourceVertices;  // the piece's vertices, as source vertex indices
    std::vector<std::uint16_t> triangles;       // 3 piece indices per triangle, in source order
};

// A point through a world matrix in the row-vector convention: (x, y, z, 1) x world.
void TransformPointToWorld(const float world[16], const float in[3], float out[3]);

// Cuts the triangles (3 indices each into `positions`, 3 floats per vertex) into pieces, one per
// cell that a centroid falls in, in the order the cells are first met.
void CutSurfaceByCells(const float* positions, std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t triangleCount, const float world[16], const OptimizeGrid& grid,
                       std::vector<CellPiece>& pieces);

}  // namespace orv::geometry
