/*
 * Sorts the triangles of an indexed surface into one piece per grid cell, leaving the source
 * arrays as they are. Each triangle's centroid is taken to world space and looked up in the grid,
 * and the triangle joins that cell's piece with its corners renumbered. The pieces handed back and
 * a vertex table for each of them run in step.
 */
#include "geometry/grid/cell_pieces.h"

namespace orv::geometry {

// `in` is read again after out[0] is written, so the two arrays must not overlap.
void TransformPointToWorld(const float world[16], const float in[3], float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = in[0] * world[c] + in[1] * world[4 + c] + in[2] * world[8 + c] + world[12 + c];
}

void CutSurfaceByCells(const float* positions, std::size_t vertexCount, const std::uint16_t* indices,
                       std::size_t triangleCount, const float world[16], const OptimizeGrid& grid,
                       std::vector<CellPiece>& pieces) {
    pieces.clear();
    std::vector<std::vector<std::uint16_t>> remaps;  // per piece: new index + 1 per source vertex
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const std::uint16_t* corner = indices + 3 * t;
        float sum[3] = {};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) sum[a] += positions[3 * corner[k] + a];
        float centroid[3], placed[3];
        for (int a = 0; a < 3; ++a) centroid[a] = sum[a] * 0.33333334f;
        TransformPointToWorld(world, centroid, placed);
        const std::int32_t cell = CellIndexOf(placed, grid);
        std::size_t p = 0;
        while (p < pieces.size() && pieces[p].cell != cell) ++p;
        // A piece and its table are added together, which keeps p valid for both lists.
        if (p == pieces.size()) {
            pieces.push_back(CellPiece{cell, {}, {}});
            remaps.emplace_back(vertexCount, 0);
        }
        for (int k = 0; k < 3; ++k) {
            // Zero marks a vertex this piece has not copied yet. If the first triangle has corners
            // 7, 9, 4, their entries become 1, 2, 3 and the triangle is stored as 0, 1, 2.
            std::uint16_t& mapped = remaps[p][corner[k]];
            if (mapped == 0) {
                pieces[p].sourceVertices.push_back(corner[k]);
                mapped = static_cast<std::uint16_t>(pieces[p].sourceVertices.size());
            }
            pieces[p].triangles.push_back(static_cast<std::uint16_t>(mapped - 1));
        }
    }
}

}  // namespace orv::geometry
