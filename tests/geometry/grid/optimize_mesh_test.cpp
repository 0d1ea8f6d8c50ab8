// Scene optimisation of mesh entities through the command in the assembled engine: meshes that fit
// one cell stay whole, divisions below 1 count as 1, a 10 x 1 x 1 grid grouped by halving, whole
// surfaces moved rather than copied, the subtree folded in, triangles kept and every one in the cell
// of its centroid over random meshes, a rotated mesh, and the recursive pass over a pivot's children.
#include <random>
#include <set>
#include <vector>

#include "geometry/grid/optimize_grid.h"
#include "geometry/meshes/mesh_data.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

// Runs the optimisation through the engine's commands on meshes built from quads or random
// triangles. The cell size is the camera's far range divided by the divisions, so each test sets
// the range first and picks sizes that make the expected grid easy to work out.
class OptimizeMesh : public MeshesTest {
 protected:
    void SetUp() override {
        MeshesTest::SetUp();
        camera = cmd.MakeCamera(0);
        ASSERT_NE(camera, 0u);
    }
    void TearDown() override {
        // Several tests leave their meshes alive, so they are all killed here, then the camera,
        // before the base class takes the engine down.
        cmd.KillAllMeshes();
        cmd.KillEnt(camera);
        MeshesTest::TearDown();
    }
    // A quad in the z = 0 plane from (x0, y0) to (x1, y1) on the surface.
    void Quad(std::uintptr_t surface, float x0, float y0, float x1, float y1) {
        // Triangle indices count from the start of the surface, so each quad is offset by the
        // vertices already there. A second quad starts at 4 and adds 4, 5, 6 and 4, 6, 7.
        const int base = cmd.GetSurfaceVertexCount(surface);
        cmd.AddSurfaceVertex(surface, x0, y0, 0, 0, 0);
        cmd.AddSurfaceVertex(surface, x1, y0, 0, 0, 0);
        cmd.AddSurfaceVertex(surface, x1, y1, 0, 0, 0);
        cmd.AddSurfaceVertex(surface, x0, y1, 0, 0, 0);
        cmd.AddSurfaceTriangle(surface, base, base + 1, base + 2);
        cmd.AddSurfaceTriangle(surface, base, base + 2, base + 3);
    }
    std::vector<std::uintptr_t> Children(std::uintptr_t entity) {
        std::vector<std::uintptr_t> out;
        for (int i = 0; i < cmd.GetEntChildCount(entity); ++i) out.push_back(cmd.GetEntChild(entity, i));
        return out;
    }
    // Every mesh below the entity with surfaces (the cell meshes), depth first.
    void CellMeshes(std::uintptr_t entity, std::vector<std::uintptr_t>& out) {
        for (std::uintptr_t child : Children(entity)) {
            // The mesh test comes first so that the surface count is only asked of meshes.
            // Children without surfaces are still walked below, because a group node holds its
            // cell meshes there.
            if (AsMesh(reinterpret_cast<scene::EntityRecord*>(child)) != nullptr && cmd.GetMeshSurfaceCount(child) > 0)
                out.push_back(child);
            CellMeshes(child, out);
        }
    }
    // Adds the entity's own triangles to those of the meshes below it, so the total can be
    // compared whether or not the mesh was split. The entity itself must be a mesh, as its mesh
    // data is read directly.
    std::uint32_t Triangles(std::uintptr_t entity) {
        std::vector<std::uintptr_t> cells;
        CellMeshes(entity, cells);
        std::uint32_t total = M(entity).meshData->triangleTotal;
        for (std::uintptr_t cell : cells) total += M(cell).meshData->triangleTotal;
        return total;
    }

    std::uintptr_t camera = 0;
};

TEST_F(OptimizeMesh, AMeshThatFitsOneCellStaysWholeAndDivisionsBelowOneCountAsOne) {
    // 0 and -4 act as 1 and give cells of 3000. With 2 divisions, 2000 / 1500 truncates to one
    // cell; with 3, 2000 / 1000 gives two.
    const struct {
        std::int32_t divisions;
        bool splits;
    } cases[] = {{0, false}, {-4, false}, {1, false}, {2, false}, {3, true}};
    cmd.SetCameraRange(camera, 1.0f, 3000.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.divisions);
        // 2000 wide: one cell of 3000 or 1500, two cells of 1000.
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        // The two triangles have centroids at x = 1333 and x = 667, so when the mesh splits into
        // cells of 1000 each cell receives one of them and neither is empty.
        Quad(surface, 0, 0, 2000, 10);
        cmd.OptimizeMeshForScene(mesh, c.divisions, camera, 0);
        if (c.splits) {
            EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 0);
            EXPECT_EQ(cmd.GetEntChildCount(mesh), 2);
        } else {
            ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
            EXPECT_EQ(cmd.GetMeshSurface(mesh, 0), surface) << "the same surface";
            EXPECT_EQ(cmd.GetEntChildCount(mesh), 0);
        }
        EXPECT_EQ(Triangles(mesh), 2u);
        cmd.KillEnt(mesh);
    }
}

TEST_F(OptimizeMesh, ATenByOneByOneGridIsGroupedInHalvesOfFiveAndSmallGroupsDissolve) {
    cmd.SetCameraRange(camera, 1.0f, 100.0f);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    // Each quad stays 1 unit clear of its cell's walls, for example 31 to 39 for i = 3. Only the
    // outer edges go to 0 and 100, so that the box is exactly 100 wide and gives ten cells of 10.
    for (int i = 0; i < 10; ++i) Quad(surface, i == 0 ? 0.0f : 10.0f * i + 1, 0, i == 9 ? 100.0f : 10.0f * i + 9, 5);
    cmd.OptimizeMeshForScene(mesh, 10, camera, 0);
    EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 0);
    // Halves of 5 and 5; each split again into 2 and 3, groups of at most four dissolve into their
    // parent: two groups of five cells.
    const std::vector<std::uintptr_t> groups = Children(mesh);
    ASSERT_EQ(groups.size(), 2u);
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(cmd.GetMeshSurfaceCount(groups[g]), 0);
        const std::vector<std::uintptr_t> cells = Children(groups[g]);
        ASSERT_EQ(cells.size(), 5u);
        for (std::size_t c = 0; c < 5; ++c) {
            ASSERT_EQ(cmd.GetMeshSurfaceCount(cells[c]), 1);
            const SurfaceRecord& piece = S(cmd.GetMeshSurface(cells[c], 0));
            EXPECT_EQ(piece.triangleCount, 2u);
            // The quad's two triangles share a diagonal: six indices, but four vertices.
            EXPECT_EQ(piece.vertexCount, 4u) << "each vertex copied once";
            const float x = piece.vertices[0].position[0];
            // The first group must hold the cells from 0 to 50 and the second those from 50 to
            // 100, so this checks the order of the halves as well as their size.
            EXPECT_GE(x, 50.0f * g);
            EXPECT_LE(x, 50.0f * g + 50.0f);
        }
    }
    EXPECT_EQ(Triangles(mesh), 20u);
}

TEST_F(OptimizeMesh, ASurfaceInsideOneCellIsMovedNotCopied) {
    cmd.SetCameraRange(camera, 1.0f, 100.0f);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t first = cmd.MakeSurface(mesh, 0), second = cmd.MakeSurface(mesh, 0);
    Quad(first, 1, 1, 9, 9);
    Quad(second, 51, 1, 59, 9);
    cmd.SetSurfaceColor(second, 0x0000FF);  // another brush: compaction keeps them apart
    const float low[3] = {0, 0, 0}, high[3] = {100, 10, 10};
    // The quads alone span only 1 to 59, which would give five cells. The custom box of 100 x 10 x
    // 10 makes it ten, with the quads in cells 0 and 5.
    cmd.SetMeshCustomBounding(mesh, 1);
    cmd.SetMeshBoundingEx(mesh, const_cast<float*>(low), const_cast<float*>(high));
    cmd.OptimizeMeshForScene(mesh, 10, camera, 0);
    // Cells 0 and 5 only: every group dissolves, the cells hang under the mesh; the last surface is
    // handled first.
    const std::vector<std::uintptr_t> cells = Children(mesh);
    ASSERT_EQ(cells.size(), 2u);
    std::set<std::uintptr_t> moved;
    for (std::uintptr_t cell : cells) {
        ASSERT_EQ(cmd.GetMeshSurfaceCount(cell), 1);
        moved.insert(cmd.GetMeshSurface(cell, 0));
    }
    // Comparing handles shows that the surfaces themselves changed owner; pieces cut as copies
    // would have handles of their own. A set is used so that the order of the cells does not
    // matter.
    EXPECT_EQ(moved, (std::set<std::uintptr_t>{first, second}));
}

TEST_F(OptimizeMesh, TheSubtreeIsFoldedIntoTheMeshThroughEachEntitysTransform) {
    cmd.SetCameraRange(camera, 1.0f, 3000.0f);  // one cell: nothing is cut
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t pivot = cmd.MakePivot(mesh);
    cmd.PositionEnt(pivot, 10.0f, 0.0f, 0.0f, 0);
    const std::uintptr_t child = cmd.MakeMesh(pivot);
    cmd.PositionEnt(child, 5.0f, 0.0f, 0.0f, 0);
    cmd.ScaleEnt(child, 2.0f, 2.0f, 2.0f);
    const std::uintptr_t surface = cmd.MakeSurface(child, 0);
    Quad(surface, 1, 1, 2, 2);
    cmd.OptimizeMeshForScene(mesh, 1, camera, 0);
    // Folding empties the child: its surface now counts for the mesh at the top.
    EXPECT_EQ(cmd.GetMeshSurfaceCount(child), 0);
    ASSERT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
    const SurfaceRecord& folded = S(cmd.GetMeshSurface(mesh, 0));
    EXPECT_FLOAT_EQ(folded.vertices[0].position[0], 17.0f) << "1 x 2 + 5 + 10";
    // Vertex 2 is the corner (2, 2). Both positions move along x only, so y is just scaled: 2 x 2
    // = 4.
    EXPECT_FLOAT_EQ(folded.vertices[2].position[1], 4.0f);
    EXPECT_EQ(cmd.GetEntChildCount(mesh), 1) << "the descendants stay, empty";
}

TEST_F(OptimizeMesh, RandomMeshesKeepEveryTriangleInTheCellOfItsCentroid) {
    cmd.SetCameraRange(camera, 1.0f, 100.0f);
    for (std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Centres lie in 0 to 100 and corners at most 12 away, so the box is at most 124 wide and
        // cells of 25 give no more than 4 per axis.
        std::uniform_real_distribution<float> at(0.0f, 100.0f), size(-12.0f, 12.0f);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        std::uint32_t triangles = 0;
        // The mesh is never moved or turned, so these bounds, gathered from the vertices as they
        // are added, are also its world box and can rebuild the grid below.
        float low[3] = {1e9f, 1e9f, 1e9f}, high[3] = {-1e9f, -1e9f, -1e9f};
        for (int s = 0; s < 3; ++s) {
            const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
            // A different colour for each surface keeps the three apart, so a cell mesh may hold
            // more than one piece and all its surfaces have to be searched.
            cmd.SetSurfaceColor(surface, 0x40 * s);
            for (int t = 0; t < 150; ++t) {
                const float c[3] = {at(random), at(random), at(random)};
                for (int k = 0; k < 3; ++k) {
                    float p[3];
                    for (int a = 0; a < 3; ++a) {
                        p[a] = c[a] + size(random);
                        low[a] = std::min(low[a], p[a]);
                        high[a] = std::max(high[a], p[a]);
                    }
                    cmd.AddSurfaceVertex(surface, p[0], p[1], p[2], 0, 0);
                }
                cmd.AddSurfaceTriangle(surface, 3 * t, 3 * t + 1, 3 * t + 2);
                ++triangles;
            }
        }
        cmd.OptimizeMeshForScene(mesh, 4, camera, 0);
        EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 0);
        EXPECT_EQ(Triangles(mesh), triangles);
        OptimizeGrid grid;
        // 25 is the range of 100 over 4 divisions. It must follow any change to the camera range
        // or the divisions above.
        ASSERT_EQ(SetUpOptimizeGrid(25.0f, low, high, grid), GridSetup::kSplit);
        std::vector<std::uintptr_t> cells;
        CellMeshes(mesh, cells);
        std::set<std::int32_t> seen;
        for (std::uintptr_t cell : cells) {
            std::set<std::int32_t> mine;
            for (int i = 0; i < cmd.GetMeshSurfaceCount(cell); ++i) {
                const SurfaceRecord& s = S(cmd.GetMeshSurface(cell, i));
                for (std::uint32_t t = 0; t < s.triangleCount; ++t) {
                    float centroid[3] = {};
                    for (int k = 0; k < 3; ++k)
                        for (int a = 0; a < 3; ++a) centroid[a] += s.vertices[s.indices[3 * t + k]].position[a];
                    // The cell index is compared exactly, without a tolerance, so for a centroid
                    // close to a cell wall the rounding of this sum decides which cell it counts
                    // for.
                    for (float& v : centroid) v *= 0.33333334f;
                    mine.insert(CellIndexOf(centroid, grid));
                }
            }
            // Has to be an assertion that stops the test, because the next line reads the set's
            // first element and a set can be empty.
            ASSERT_EQ(mine.size(), 1u) << "one cell per cell mesh";
            EXPECT_TRUE(seen.insert(*mine.begin()).second) << "one cell mesh per cell";
        }
        cmd.KillEnt(mesh);
    }
}

TEST_F(OptimizeMesh, ARotatedMeshWithCornersBelowTheOriginIsCutWithoutAFault) {
    cmd.SetCameraRange(camera, 1.0f, 100.0f);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
    // Twenty strips 4 wide with gaps of 1 cover 0 to 99 on x and 0 to 90 on y. After the turn of
    // 30 degrees one corner lies 45 to 50 units below the near one on one axis, outside the box
    // spanned by the two transformed corners.
    for (int i = 0; i < 20; ++i) Quad(surface, 5.0f * i, 0, 5.0f * i + 4, 90);
    // Turned about z, the far corner stays beyond the near one while other corners fall below it.
    cmd.RotateEnt(mesh, 0, 0, 30.0f, 0);
    cmd.PositionEnt(mesh, -30.0f, 20.0f, 0, 0);
    cmd.OptimizeMeshForScene(mesh, 10, camera, 0);
    // Two triangles for each of the 20 strips: those outside the grid's box must be kept too.
    EXPECT_EQ(Triangles(mesh), 40u);
}

TEST_F(OptimizeMesh, APivotPassesTheCallToItsChildrenOnlyWhenRecursive) {
    cmd.SetCameraRange(camera, 1.0f, 100.0f);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    std::uintptr_t meshes[2];
    for (std::uintptr_t& mesh : meshes) {
        mesh = cmd.MakeMesh(pivot);
        Quad(cmd.MakeSurface(mesh, 0), 0, 0, 100, 5);
    }
    cmd.OptimizeMeshForScene(pivot, 2, camera, 0x100);  // only the low byte counts
    for (std::uintptr_t mesh : meshes) EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 1);
    // The low byte is now 1, so the call reaches both children. Cells are 100 / 2 = 50 wide, and
    // each quad's centroids at about 67 and 33 put one triangle in each of two cells.
    cmd.OptimizeMeshForScene(pivot, 2, camera, 1);
    for (std::uintptr_t mesh : meshes) {
        EXPECT_EQ(cmd.GetMeshSurfaceCount(mesh), 0);
        EXPECT_EQ(cmd.GetEntChildCount(mesh), 2);
    }
    cmd.KillEnt(pivot);
}

}  // namespace
}  // namespace orv::geometry::test
