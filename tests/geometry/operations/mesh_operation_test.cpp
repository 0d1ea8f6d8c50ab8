// The mesh operations: fitting into a box (flat axes, the uniform mean), the vector and plain forms
// of moving, turning and scaling, shared geometry against a mapped copy, painting, flipping faces
// and normals over entity trees, and rebuilding normals and weights.
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/meshes/mesh_data.h"
#include "geometry/operations/mesh_operations.h"
#include "tests/geometry/shading/shading_fixture.h"

namespace orv::geometry::test {
namespace {

using MeshOperation = ShadingTest;
using Cells = client::CommandCells;
using Position = std::array<float, 3>;

// Copies the positions out, so a result taken before a command stays as it was while the command
// rewrites the vertices in place. The tests compare these lists with ==, which means exact floats
// with no tolerance.
std::vector<Position> Positions(const SurfaceRecord& s) {
    std::vector<Position> out;
    for (std::uint32_t i = 0; i < s.vertexCount; ++i)
        out.push_back({s.vertices[i].position[0], s.vertices[i].position[1], s.vertices[i].position[2]});
    return out;
}
// Three indices per triangle, copied in stored order, so a change of winding shows as a different
// list.
std::vector<std::uint16_t> Indices(const SurfaceRecord& s) { return {s.indices, s.indices + 3 * s.triangleCount}; }
// Takes whole vertices as raw bytes, which covers every field and also tells -0 from +0, two
// values that a float comparison calls equal.
std::vector<std::uint8_t> Bytes(const SurfaceRecord& s) {
    const auto* first = reinterpret_cast<const std::uint8_t*>(s.vertices);
    return {first, first + s.vertexCount * sizeof(EngineVertex)};
}

class MeshOperations : public MeshOperation {
 protected:
    // A mesh (under `parent`) with one surface of one triangle at the given corners.
    std::uintptr_t Triangle(std::uintptr_t parent, Position a, Position b, Position c) {
        const std::uintptr_t mesh = cmd.MakeMesh(parent);
        SurfaceRecord& s = S(cmd.MakeSurface(mesh, 0));
        // Corners are added in argument order and become vertices 0, 1 and 2, so the winding
        // starts as {0, 1, 2}.
        for (const Position& p : {a, b, c}) AddVertex(s, p[0], p[1], p[2]);
        AddTriangle(s, 0, 1, 2);
        return mesh;
    }
    // Gives a reference to the live surface, not a copy, so tests must take their "before" lists
    // first.
    SurfaceRecord& First(std::uintptr_t mesh) { return S(cmd.GetMeshSurface(mesh, 0)); }
};

TEST_F(MeshOperations, FitLeavesAFlatAxisUnscaledAndMovesItsLowCornerToThePosition) {
    using Fit = std::function<void(Cells&, std::uintptr_t)>;
    // Both forms get the same box and a last argument of 0, which scales each axis on its own, so
    // one expected result serves for both.
    const std::pair<const char*, Fit> forms[] = {
        {"FitMesh", [](Cells& c, std::uintptr_t m) { c.FitMesh(m, 10, 20, 30, 4, 8, 100, 0); }},
        {"FitMeshEx",
         [](Cells& c, std::uintptr_t m) {
             float position[3] = {10, 20, 30};
             float size[3] = {4, 8, 100};
             c.FitMeshEx(m, position, size, 0);
         }},
    };
    for (const auto& [name, fit] : forms) {
        SCOPED_TRACE(name);
        // The extents are 2 in x (1 to 3), 4 in y (2 to 6) and 0 in z. Fitting to 4 by 8 therefore
        // gives 4 / 2 = 2 and 8 / 4 = 2, and the second corner lands at 10 + (3 - 1) * 2 = 14 and
        // 20 + (6 - 2) * 2 = 28. In z the ratio would be 100 / 0, hence the special case.
        const std::uintptr_t mesh = Triangle(0, {1, 2, 5}, {3, 6, 5}, {2, 4, 5});
        fit(cmd, mesh);
        // x and y: ratio 2 with the low corner at (10, 20); z: flat, ratio 1, moved to 30.
        EXPECT_EQ(Positions(First(mesh)), (std::vector<Position>{{10, 20, 30}, {14, 28, 30}, {12, 24, 30}}));
        EXPECT_FLOAT_EQ(cmd.GetMeshWidth(mesh), 4.0f);
        // The depth stays 0 although 100 was asked for, since no scale can stretch a flat axis.
        EXPECT_FLOAT_EQ(cmd.GetMeshDepth(mesh), 0.0f);
        cmd.KillEnt(mesh);
    }
}

TEST_F(MeshOperations, UniformFittingTakesTheMeanRatioNotTheSmallest) {
    // The extents are 1, 2 and 4, so a box of 2 on each side gives the ratios 2, 1 and 0.5.
    const std::uintptr_t mesh = Triangle(0, {0, 0, 0}, {1, 2, 0}, {0, 0, 4});
    cmd.FitMesh(mesh, 0, 0, 0, 2, 2, 2, 0x101);  // low byte 1: uniform
    // The mean is 3.5 / 3, about 1.1667. It is formed by multiplying with the rounded third,
    // because the positions below are compared exactly and another order of rounding could differ
    // in the last bit.
    const float mean = (2.0f + 1.0f + 0.5f) * 0.33333334f;
    const std::vector<Position> got = Positions(First(mesh));
    EXPECT_EQ(got[1], (Position{1 * mean, 2 * mean, 0}));
    EXPECT_EQ(got[2], (Position{0, 0, 4 * mean}));
    // The depth becomes 4 * 1.1667, about 4.67. The smallest ratio, 0.5, would have given exactly
    // 2 and kept the mesh inside the box.
    EXPECT_GT(cmd.GetMeshDepth(mesh), 2.0f) << "the deep axis overshoots the box";
}

TEST_F(MeshOperations, VectorAndPlainFormsAgreeAndEveryInstanceSharesTheChange) {
    struct Case {
        const char* name;
        std::function<void(Cells&, std::uintptr_t)> plain, vector;
    };
    // Each pair passes the same three numbers, so the two forms must give identical floats. The
    // numbers differ between axes, which exposes a swapped component.
    const Case cases[] = {
        {"position", [](Cells& c, std::uintptr_t m) { c.PositionMesh(m, 1, -2, 3); },
         [](Cells& c, std::uintptr_t m) {
             float v[3] = {1, -2, 3};
             c.PositionMeshEx(m, v);
         }},
        {"rotate", [](Cells& c, std::uintptr_t m) { c.RotateMesh(m, 30, 45, 60); },
         [](Cells& c, std::uintptr_t m) {
             float v[3] = {30, 45, 60};
             c.RotateMeshEx(m, v);
         }},
        {"scale", [](Cells& c, std::uintptr_t m) { c.ScaleMesh(m, 2, 3, 4); },
         [](Cells& c, std::uintptr_t m) {
             float v[3] = {2, 3, 4};
             c.ScaleMeshEx(m, v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two meshes start with equal corners, and no coordinate is zero, so a scale on any
        // axis moves every vertex.
        const std::uintptr_t a = Triangle(0, {1, 2, 3}, {-4, 5, 6}, {7, -8, 9});
        const std::uintptr_t b = Triangle(0, {1, 2, 3}, {-4, 5, 6}, {7, -8, 9});
        // CopyEnt gives an entity that shares the geometry of a, while CopyMesh gives one with its
        // own vertices.
        const std::uintptr_t instance = cmd.CopyEnt(a, 0);
        const std::uintptr_t own = cmd.CopyMesh(a, 0);
        const std::vector<Position> before = Positions(First(a));
        // The plain form runs on the instance, but its effect is read through a below. That is
        // what proves the geometry is shared.
        c.plain(cmd, instance);
        c.vector(cmd, b);
        // Without this check, two forms that both did nothing would still agree.
        EXPECT_NE(Positions(First(a)), before);
        EXPECT_EQ(Positions(First(a)), Positions(First(b)));
        EXPECT_EQ(Positions(First(own)), before) << "a mapped copy has geometry of its own";
        for (std::uintptr_t e : {a, b, instance, own}) cmd.KillEnt(e);
    }
}

TEST_F(MeshOperations, PaintMeshPaintsEverySurfaceAndANullBrushNone) {
    const std::uintptr_t mesh = Triangle(0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // A second surface, left without vertices, so painting has to reach more than the first one.
    cmd.MakeSurface(mesh, 0);
    // Sets a known color first, so that a null brush which painted anything would show as a
    // change.
    cmd.SetEntColor(mesh, 0x0000FF, 0);
    cmd.PaintMesh(mesh, 0);
    EXPECT_EQ(cmd.GetEntColor(mesh, 1), 0x0000FF);
    const std::uintptr_t brush = cmd.MakeBrush();
    cmd.SetBrushColor(brush, 0x00FF00);
    cmd.PaintMesh(mesh, brush);
    EXPECT_EQ(cmd.GetEntColor(mesh, 0), 0x00FF00);
    EXPECT_EQ(cmd.GetEntColor(mesh, 1), 0x00FF00);
    cmd.KillBrush(brush);
}

// The tree is a pivot with two children, upper and its instance, and lower hangs under upper. A
// flip reverses each triangle, {0, 1, 2} to {2, 1, 0}, so flipping shared geometry once per
// instance would cancel out and look like no flip at all.
TEST_F(MeshOperations, FlipMeshWalksAPivotsTreeAndFlipsSharedGeometryOnce) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t upper = Triangle(pivot, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const std::uintptr_t lower = Triangle(upper, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const std::uintptr_t instance = cmd.CopyEnt(upper, 0);
    cmd.SetEntParent(instance, pivot, 0);
    const std::vector<std::uint16_t> upperBefore = Indices(First(upper));
    const std::vector<std::uint16_t> lowerBefore = Indices(First(lower));

    // With 0 as the last argument the walk stops at the pivot itself and the meshes below it keep
    // their winding.
    cmd.FlipMesh(pivot, 0);
    EXPECT_EQ(Indices(First(upper)), upperBefore) << "a pivot has no surfaces of its own";

    cmd.FlipMesh(pivot, 1);
    EXPECT_EQ(Indices(First(upper)), (std::vector<std::uint16_t>{2, 1, 0}))
        << "two instances in the tree, one flip of their geometry";
    EXPECT_EQ(Indices(First(lower)), (std::vector<std::uint16_t>{2, 1, 0}));
    EXPECT_EQ(First(upper).vertices[0].normal[2], 1.0f);
    // The lower triangle lies in the plane x = 0, so normals rebuilt from its face would point
    // along x. A z of 1 shows that the flip touches only the indices.
    EXPECT_EQ(First(lower).vertices[2].normal[2], 1.0f);

    // The second flip of this mesh brings {2, 1, 0} back to {0, 1, 2}.
    cmd.FlipMesh(lower, 1);  // a mesh without children: its own surfaces
    EXPECT_EQ(Indices(First(lower)), lowerBefore);
}

TEST_F(MeshOperations, FlipMeshNormalsTwiceRestoresTheVerticesExactly) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t mesh = Triangle(pivot, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    SurfaceRecord& s = First(mesh);
    // Values that only a pure change of sign survives twice: the first normal is not of unit
    // length, so normalizing would alter it, 1e-38f is below the smallest normal float, so
    // flushing to zero would lose it, and -0 must come back as -0.
    const float normals[3][3] = {
        {0.1f, -0.3f, 1e-38f}, {-0.0f, 0.7071068f, -0.7071068f}, {1.0f / 3, 2.0f / 3, -2.0f / 3}};
    for (int v = 0; v < 3; ++v) std::memcpy(s.vertices[v].normal, normals[v], sizeof normals[v]);
    const std::vector<std::uint8_t> before = Bytes(s);
    const std::vector<std::uint16_t> winding = Indices(s);
    const std::vector<Position> positions = Positions(s);
    // Cleared here so that the flags found set afterwards can only come from the flip.
    s.vertexDataDirty = s.indexDataDirty = false;

    cmd.FlipMeshNormals(pivot, 1);
    EXPECT_EQ(s.vertices[0].normal[1], 0.3f);
    // signbit is needed because -0.0f == 0.0f is true, so a plain comparison could not see this
    // change.
    EXPECT_TRUE(std::signbit(s.vertices[1].normal[0]) == false) << "-0 becomes +0";
    EXPECT_EQ(Indices(s), winding);
    EXPECT_EQ(Positions(s), positions);
    // The index flag is set too, even though the winding was just found unchanged.
    EXPECT_TRUE(s.vertexDataDirty && s.indexDataDirty) << "both go up again";

    // The second flip names the mesh directly without recursion, so its own surfaces are reached
    // either way.
    cmd.FlipMeshNormals(mesh, 0);
    EXPECT_EQ(Bytes(s), before);
}

TEST_F(MeshOperations, NormalsRebuildWithTheDefaultAngleAndWeightsAreClamped) {
    // Two triangles folded 90 degrees along a shared edge.
    auto folded = [&] {
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        SurfaceRecord& s = S(cmd.MakeSurface(mesh, 0));
        // The shared edge is stored twice, as vertices 0 and 1 and again as 3 and 4. The triangles
        // have no index in common, so smoothing across the fold has to match vertices by position.
        for (const Position& p :
             std::vector<Position>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}})
            AddVertex(s, p[0], p[1], p[2]);
        AddTriangle(s, 0, 2, 1);
        AddTriangle(s, 3, 4, 5);
        return mesh;
    };
    auto normals = [&](std::uintptr_t mesh) {
        std::vector<Position> out;
        const SurfaceRecord& s = First(mesh);
        for (std::uint32_t i = 0; i < s.vertexCount; ++i)
            out.push_back({s.vertices[i].normal[0], s.vertices[i].normal[1], s.vertices[i].normal[2]});
        return out;
    };
    // One mesh per angle, since each rebuild overwrites the normals. The fold of 90 degrees lies
    // between 60 and 120, so one limit keeps the edge hard and the other smooths it.
    const std::uintptr_t byDefault = folded(), at60 = folded(), at120 = folded();
    cmd.UpdateMeshNormals_282(byDefault, 1, 0);
    cmd.UpdateMeshNormals(at60, 1, 0, 60.0f);
    cmd.UpdateMeshNormals(at120, 1, 0, 120.0f);
    EXPECT_EQ(normals(byDefault), normals(at60));
    EXPECT_NE(normals(at60), normals(at120)) << "the angle reaches the rebuild";

    SurfaceRecord& s = First(byDefault);
    s.vertices[0].blendWeights[0] = -1.0f;
    s.vertices[1].blendWeights[0] = 2.0f;
    // Limiting each weight to 1 alone would leave a sum of 2, so the pair has to be brought to a
    // sum of 1 as well.
    s.vertices[1].blendWeights[1] = 2.0f;
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.SetEntParent(byDefault, pivot, 0);
    // The pivot has no surfaces, so without recursion the bad weights below it stay.
    cmd.UpdateMeshWeights(pivot, 0);
    EXPECT_EQ(s.vertices[0].blendWeights[0], -1.0f) << "not recursive";
    cmd.UpdateMeshWeights(pivot, 1);
    EXPECT_EQ(s.vertices[0].blendWeights[0], 0.0f);
    EXPECT_FLOAT_EQ(s.vertices[1].blendWeights[0] + s.vertices[1].blendWeights[1], 1.0f);
}

}  // namespace
}  // namespace orv::geometry::test
