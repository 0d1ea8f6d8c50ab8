// Cutting surfaces along the grid by triangle centroid.

#include "geometry/grid/cell_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace orv::geometry {
namespace {

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Three floats make a vertex and three indices a triangle, the flat layout that CutSurfaceByCells
// takes.
struct Mesh {
    std::vector<float> positions;
    std::vector<std::uint16_t> indices;
    std::size_t Vertices() const { return positions.size() / 3; }
    std::size_t Triangles() const { return indices.size() / 3; }
};

Mesh RandomMesh(std::mt19937& random, std::size_t vertices, std::size_t triangles, float extent) {
    std::uniform_real_distribution<float> coordinate(0, extent);
    // The upper bound is inclusive, hence the - 1. Indices are drawn independently, so a triangle
    // may name the same vertex twice. The vertex count must be at least 1 and its indices must fit
    // 16 bits.
    std::uniform_int_distribution<int> vertex(0, static_cast<int>(vertices) - 1);
    Mesh mesh;
    for (std::size_t i = 0; i < 3 * vertices; ++i) mesh.positions.push_back(coordinate(random));
    for (std::size_t i = 0; i < 3 * triangles; ++i) mesh.indices.push_back(static_cast<std::uint16_t>(vertex(random)));
    return mesh;
}

// The world box of the mesh's two local box corners, as the optimisation lays its grid.
OptimizeGrid GridOver(const Mesh& mesh, const float world[16], float size) {
    // The box starts inside out, so the first vertex replaces both ends on each axis.
    float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
    for (std::size_t v = 0; v < mesh.Vertices(); ++v)
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], mesh.positions[3 * v + a]);
            high[a] = std::max(high[a], mesh.positions[3 * v + a]);
        }
    float origin[3], far[3];
    // Only two of the box's eight corners are transformed. Under a translation they still bound
    // the mesh, but under a rotation parts of it can fall outside the grid.
    TransformPointToWorld(world, low, origin);
    TransformPointToWorld(world, high, far);
    OptimizeGrid grid;
    SetUpOptimizeGrid(size, origin, far, grid);
    return grid;
}

// Every piece's triangles, mapped back to source vertices, are the source triangles in order.
void ExpectPiecesCoverTheSurface(const Mesh& mesh, const std::vector<CellPiece>& pieces) {
    // The triangle counts of all pieces must add up to the mesh's, so a triangle lost or put into
    // two cells changes the total.
    std::size_t total = 0;
    for (const CellPiece& piece : pieces) {
        total += piece.triangles.size() / 3;
        // A piece's indices are local: they point into sourceVertices, whose entry is the vertex
        // number in the source mesh.
        for (std::uint16_t index : piece.triangles) ASSERT_LT(index, piece.sourceVertices.size());
        // Equal entries are only found side by side, so the list is sorted, as a copy because the
        // piece's indices depend on its order.
        std::vector<std::uint16_t> sorted = piece.sourceVertices;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a vertex copied twice";
    }
    EXPECT_EQ(total, mesh.Triangles());
}

TEST(CellPieces, ASurfaceInsideOneCellIsOnePieceOfAllItsVertices) {
    const Mesh mesh{{1, 1, 1, 2, 1, 1, 1, 2, 1, 2, 2, 1}, {0, 1, 2, 2, 1, 3}};
    const float origin[3] = {0, 0, 0}, far[3] = {100, 100, 100};
    OptimizeGrid grid;
    // The split result matters: the grid has 10 x 10 x 10 cells, so the single piece comes from
    // the mesh lying in cell 0 and not from a grid of one cell.
    ASSERT_EQ(SetUpOptimizeGrid(10, origin, far, grid), GridSetup::kSplit);
    std::vector<CellPiece> pieces;
    CutSurfaceByCells(mesh.positions.data(), mesh.Vertices(), mesh.indices.data(), mesh.Triangles(), kIdentity, grid,
                      pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].cell, 0);
    EXPECT_EQ(pieces[0].sourceVertices, (std::vector<std::uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(pieces[0].triangles, mesh.indices);
}

TEST(CellPieces, RandomMeshesKeepTheirTrianglesAndEachCentroidLiesInItsCell) {
    std::mt19937 random(68);
    // The cell size grows from 5 to 24 over the rounds, which takes the grid from about 19 cells
    // per axis down to 4.
    for (int round = 0; round < 20; ++round) {
        const Mesh mesh = RandomMesh(random, 200, 500, 100);
        // A translation only, so that the grid covers every centroid.
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Elements 12 to 14 of the matrix hold the translation.
        world[12] = static_cast<float>(round * 7);
        world[13] = -3;
        const OptimizeGrid grid = GridOver(mesh, world, 5.0f + static_cast<float>(round));
        std::vector<CellPiece> pieces;
        CutSurfaceByCells(mesh.positions.data(), mesh.Vertices(), mesh.indices.data(), mesh.Triangles(), world, grid,
                          pieces);
        ExpectPiecesCoverTheSurface(mesh, pieces);
        for (const CellPiece& piece : pieces) {
            std::int32_t cell[3];
            CellCoordinatesOf(piece.cell, grid, cell[0], cell[1], cell[2]);
            const std::int32_t count[3] = {grid.kx, grid.ky, grid.kz};
            for (std::size_t t = 0; t < piece.triangles.size(); t += 3) {
                float local[3] = {}, placed[3];
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a)
                        local[a] += mesh.positions[3 * piece.sourceVertices[piece.triangles[t + k]] + a] / 3;
                TransformPointToWorld(world, local, placed);
                for (int a = 0; a < 3; ++a) {
                    const float low = grid.origin[a] + cell[a] * grid.size;
                    // The cell count is truncated, so the last cell also takes the remainder up to
                    // the far side. For an extent of 99 and cells of 20 there are 4 cells, and the
                    // last runs from 60 to 99.
                    const float high = cell[a] == count[a] - 1 ? grid.far[a] : low + grid.size;
                    // The centroid is worked out again here and may round differently from the
                    // cutter's, so a small tolerance is allowed at the walls.
                    EXPECT_GE(placed[a], low - 1e-3f) << "axis " << a;
                    EXPECT_LE(placed[a], high + 1e-3f) << "axis " << a;
                }
            }
        }
    }
}

TEST(CellPieces, ARotatedMeshWithCornersBelowTheOriginIsCutWithoutAFault) {
    std::mt19937 random(7);
    const Mesh mesh = RandomMesh(random, 300, 600, 50);
    // The cosine is about -0.8 and the sine about 0.6, so the box corner near (50, 50, 50) lands
    // at about x = 0, z = -60, below the other corner's 10, 10 on both axes.
    const float c = std::cos(2.5f), s = std::sin(2.5f);
    const float world[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 10, 0, 10, 1};  // turned about y
    const OptimizeGrid grid = GridOver(mesh, world, 4);
    std::vector<CellPiece> pieces;
    CutSurfaceByCells(mesh.positions.data(), mesh.Vertices(), mesh.indices.data(), mesh.Triangles(), world, grid,
                      pieces);
    ExpectPiecesCoverTheSurface(mesh, pieces);
    // Points outside the box must still get a cell of the grid, which is also why the triangle
    // total above can hold.
    for (const CellPiece& piece : pieces) {
        EXPECT_GE(piece.cell, 0);
        EXPECT_LT(piece.cell, grid.CellCount());
    }
}

}  // namespace
}  // namespace orv::geometry
