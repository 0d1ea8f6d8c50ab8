// Where the primitives end up: the cube's faces as surfaces in their order, a cube too large for one
// surface keeping every face, the 2D plane in its viewport's 2D world, parents, and no mesh without
// a DX window.
#include <algorithm>
#include <vector>

#include "render/facade/windows/dx_windows.h"
#include "scene/entities/entity_relink.h"
#include "scene/view/create_2d.h"
#include "tests/geometry/meshes/meshes_fixture.h"

namespace orv::geometry::test {
namespace {

using PrimitivePlacement = MeshesTest;

// The surface's extent on each axis, low and high.
struct Extent {
    float low[3];
    float high[3];
};

Extent ExtentOf(const SurfaceRecord& s) {
    // Starts inside out, so the first vertex replaces both bounds. A surface without vertices
    // would keep low above high.
    Extent e{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (std::uint32_t i = 0; i < s.vertexCount; ++i)
        for (int c = 0; c < 3; ++c) {
            e.low[c] = std::min(e.low[c], s.vertices[i].position[c]);
            e.high[c] = std::max(e.high[c], s.vertices[i].position[c]);
        }
    return e;
}

TEST_F(PrimitivePlacement, SixSurfacesAreTopBottomThenTheFourSidesAndOneSurfaceHoldsThemAll) {
    // One segment gives each face (1 + 2)^2 = 9 vertices and 2 * (1 + 1)^2 = 8 triangles.
    const std::uintptr_t cube = cmd.MakeCube(1, 0, 0);
    ASSERT_EQ(cmd.GetMeshSurfaceCount(cube), 6);
    // Each face: its fixed axis and side, and its normal along that axis.
    const struct {
        // Axes count 0, 1, 2 for x, y, z, so the first entry, {1, 0.5f}, is the top face at y =
        // 0.5.
        int axis;
        float side;
    } faces[6] = {{1, 0.5f}, {1, -0.5f}, {2, -0.5f}, {0, -0.5f}, {2, 0.5f}, {0, 0.5f}};
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const SurfaceRecord& s = S(cmd.GetMeshSurface(cube, f));
        EXPECT_EQ(s.vertexCount, 9u);
        EXPECT_EQ(s.triangleCount, 8u);
        const Extent e = ExtentOf(s);
        for (int c = 0; c < 3; ++c) {
            // On its fixed axis a face has no thickness, so low and high both equal its side.
            if (c == faces[f].axis) {
                EXPECT_NEAR(e.low[c], faces[f].side, 1e-6f);
                EXPECT_NEAR(e.high[c], faces[f].side, 1e-6f);
                // Vertex 4 is the middle of the 3 x 3 grid. Doubling the side of 0.5 or -0.5 gives
                // the unit normal, 1 or -1, that points away from the center.
                EXPECT_NEAR(s.vertices[4].normal[c], faces[f].side * 2, 1e-6f) << "faces outwards";
            } else {
                EXPECT_NEAR(e.low[c], -0.5f, 1e-6f);
                EXPECT_NEAR(e.high[c], 0.5f, 1e-6f);
            }
        }
    }
    // Slot 224 is the single-surface form: the six faces in that order in one surface.
    const std::uintptr_t single = cmd.MakeCube_224(1, 0);
    ASSERT_EQ(cmd.GetMeshSurfaceCount(single), 1);
    const SurfaceRecord& all = S(cmd.GetMeshSurface(single, 0));
    ASSERT_EQ(all.vertexCount, 54u);
    ASSERT_EQ(all.triangleCount, 48u);
    for (int f = 0; f < 6; ++f) {
        const SurfaceRecord& face = S(cmd.GetMeshSurface(cube, f));
        // Face f starts at vertex 9 * f and at index 24 * f (8 triangles of 3), and its indices
        // are raised by 9 * f. Vertex 4 of face 2, for example, becomes index 22.
        for (std::uint32_t i = 0; i < 9; ++i)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(all.vertices[9 * f + i].position[c], face.vertices[i].position[c]);
        for (std::uint32_t k = 0; k < 24; ++k) ASSERT_EQ(all.indices[24 * f + k], face.indices[k] + 9 * f);
    }
    EXPECT_FLOAT_EQ(cmd.GetMeshWidth(single), 1.0f);
    EXPECT_FLOAT_EQ(cmd.GetMeshHeight(single), 1.0f);
    EXPECT_FLOAT_EQ(cmd.GetMeshDepth(single), 1.0f);
}

TEST_F(PrimitivePlacement, ACubeTooLargeForOneSurfaceKeepsEveryFace) {
    // Faces of (s + 2)^2 vertices and 2 (s + 1)^2 triangles merge while both sums stay within
    // 65,534: the triangles reach it first, from 73 segments on.
    const struct {
        // With 72 segments the six faces have 6 * 2 * 73^2 = 63,948 triangles and fit. With 73
        // they would have 65,712, so the sixth face gets a surface of its own. With 180 a single
        // face has 65,522 triangles and 33,124 vertices, so no two faces can share a surface.
        std::int32_t segments;
        std::vector<std::uint32_t> surfaceVertices;
    } cases[] = {
        {72, {6 * 74 * 74}},
        {73, {5 * 75 * 75, 75 * 75}},
        {180, std::vector<std::uint32_t>(6, 182 * 182)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.segments << " segments");
        const std::uintptr_t cube = cmd.MakeCube_224(c.segments, 0);
        ASSERT_NE(cube, 0u);
        ASSERT_EQ(cmd.GetMeshSurfaceCount(cube), static_cast<std::int32_t>(c.surfaceVertices.size()));
        std::uint32_t triangles = 0;
        for (std::size_t i = 0; i < c.surfaceVertices.size(); ++i) {
            const SurfaceRecord& s = S(cmd.GetMeshSurface(cube, static_cast<std::int32_t>(i)));
            EXPECT_EQ(s.vertexCount, c.surfaceVertices[i]);
            triangles += s.triangleCount;
            // Indices count from 0 within each surface, so a face that opens a new surface must
            // not keep the offset of the faces before it.
            for (std::uint32_t k = 0; k < 3 * s.triangleCount; ++k) ASSERT_LT(s.indices[k], s.vertexCount);
        }
        // Each face has segments + 1 cells along a side, with two triangles per cell. The sum runs
        // over all surfaces, so a face dropped at a split would show here.
        const std::uint32_t n = static_cast<std::uint32_t>(c.segments) + 1;
        EXPECT_EQ(triangles, 6 * 2 * n * n) << "no face lost";
        EXPECT_FLOAT_EQ(cmd.GetMeshWidth(cube), 1.0f);
        EXPECT_FLOAT_EQ(cmd.GetMeshHeight(cube), 1.0f);
        cmd.KillEnt(cube);
    }
}

TEST_F(PrimitivePlacement, APlane2DCoversItsRectangleInTheTwoDWorldOverEarlierItems) {
    scene::WorldRecord* world2D = scene::World2DFor(nullptr);
    ASSERT_NE(world2D, nullptr);
    // The last argument differs between the two calls. The 1 here gives this plane the 3 x 3
    // vertices checked below.
    const std::uintptr_t first = cmd.MakePlane2D(10.0f, 20.0f, 30.0f, 40.0f, 0, 1);
    const std::uintptr_t second = cmd.MakePlane2D(0.0f, 0.0f, 5.0f, 5.0f, 0, 0);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    MeshEntity& plane = M(first);
    // The plane belongs to the root of the 2D world, yet its parent reads as null: the root is not
    // reported as a parent.
    EXPECT_EQ(scene::WorldOfEnt(plane), &world2D->root);
    EXPECT_EQ(plane.Parent(), nullptr);
    EXPECT_EQ(plane.position.x, 10.0f);
    EXPECT_EQ(plane.position.y, 20.0f);
    EXPECT_EQ(plane.position.z, 0.0f);
    // Both orders are exact numbers, so this test depends on no other 2D item being made before
    // these two.
    EXPECT_EQ(cmd.GetEntOrder(first), 1) << "the count starts again with each start of the 3D engine";
    EXPECT_EQ(cmd.GetEntOrder(second), 2) << "a later item draws over";

    const std::uintptr_t surface = cmd.GetMeshSurface(first, 0);
    const SurfaceRecord& s = S(surface);
    ASSERT_EQ(s.vertexCount, 9u);
    // The vertices run from 0 to 30 and 0 to 40, relative to the entity, which itself stands at
    // (10, 20). The size is therefore held in the vertices and the place in the entity's position.
    const Extent e = ExtentOf(s);
    EXPECT_NEAR(e.low[0], 0.0f, 1e-5f);
    EXPECT_NEAR(e.high[0], 30.0f, 1e-5f);
    EXPECT_NEAR(e.low[1], 0.0f, 1e-5f);
    EXPECT_NEAR(e.high[1], 40.0f, 1e-5f);
    // Low and high agree in z, so the plane is flat, half a unit off the entity's own z of 0.
    EXPECT_NEAR(e.low[2], 0.5f, 1e-6f);
    EXPECT_NEAR(e.high[2], 0.5f, 1e-6f);
    // Vertex 0 (the first column's first row) lands at the top-left corner with u, v = 0, 1.
    EXPECT_NEAR(s.vertices[0].position[0], 0.0f, 1e-5f);
    EXPECT_NEAR(s.vertices[0].position[1], 40.0f, 1e-5f);
    EXPECT_NEAR(s.vertices[0].normal[2], 1.0f, 1e-6f);
    // These states are set by the command itself, since the test changes nothing on the surface
    // before reading them.
    EXPECT_EQ(cmd.GetSurfaceFullBright(surface), 1);
    EXPECT_EQ(cmd.GetSurfaceCulling(surface), 2);
    EXPECT_EQ(cmd.GetSurfaceZFlags(surface), 1);
    EXPECT_NE(s.flags & kSurfDataLocked, 0u);
}

TEST_F(PrimitivePlacement, PrimitivesGoUnderTheirParentAndNeedADxWindow) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    const std::uintptr_t sphere = cmd.MakeSphere(8, pivot);
    ASSERT_NE(sphere, 0u);
    EXPECT_EQ(cmd.GetEntParent(sphere), pivot);
    // Only the pivot is killed, and the list of mesh entities must then be empty, so the kill
    // reached the child too.
    cmd.KillEnt(pivot);
    EXPECT_EQ(MeshEntities().first, nullptr) << "the sphere went with its parent";

    // This has to come after the parent check, which needs a window for its sphere.
    render::facade::DestroyAllDXWindows();
    EXPECT_EQ(cmd.MakePlane(1.0f, 1.0f, 1, 0), 0u);
    EXPECT_EQ(cmd.MakeCone(8, 0), 0u);
    EXPECT_EQ(cmd.MakeCube(1, 0, 0), 0u);
    EXPECT_EQ(cmd.MakeCylinder(8, 0), 0u);
    EXPECT_EQ(cmd.MakeSphere(8, 0), 0u);
    EXPECT_EQ(cmd.MakePlane2D(0.0f, 0.0f, 1.0f, 1.0f, 0, 0), 0u);
    // The refused commands return 0 and also leave no surface behind. The list can be empty here
    // because the sphere was already killed above.
    EXPECT_EQ(Surfaces().first, nullptr);
}

}  // namespace
}  // namespace orv::geometry::test
