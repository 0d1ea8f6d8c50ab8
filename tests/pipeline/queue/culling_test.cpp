// Frustum and occlusion culling in the assembled engine on both back-ends: of many meshes only
// those in view are drawn (the triangle count says so) and the picture is the one drawn with the
// frustum test off; a mesh behind an occluder wall stops being drawn within the occlusion delay
// and comes back when the wall moves, the picture unchanged either way; a subtree's swept box keeps a
// mesh moved out of view within a tick drawn while the tween fraction still places it in view; a
// mesh culled in steady frames comes back after each change that brings it into view.
#include <cstring>
#include <vector>

#include "pipeline/draw/tested_matrices.h"
#include "platform/clock/engine_clock.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/entities/entity_record.h"
#include "scene/scene_state.h"
#include "scene/tweening/render_matrix.h"
#include "scene/tweening/render_space.h"
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

class Culling : public FrameTest {
 protected:
    std::vector<std::uint32_t> Frame() const {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // A full-bright square of the colour at the origin of a new mesh placed at (x, y, z).
    std::uintptr_t Square(float x, float y, float z, float side, std::uint32_t colour) {
        std::uintptr_t surface = 0;
        const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, side, &surface);
        cmd.SetSurfaceColor(surface, static_cast<std::int32_t>(colour));
        cmd.SetEntFullBright(mesh, 1, 0);
        cmd.PositionEnt(mesh, x, y, z, 1);
        return mesh;
    }
};

TEST_P(Culling, OnlyTheMeshesInViewAreDrawnAndThePictureIsTheUnculledOne) {
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    // 100 squares in a 10 x 10 grid in view, 900 around it out of view: to the sides, above and
    // below, behind the camera and beyond its far range.
    std::vector<std::uintptr_t> meshes;
    for (int i = 0; i < 100; ++i) {
        const std::uint32_t colour = 0x102030u * static_cast<std::uint32_t>(i % 7 + 1);
        meshes.push_back(
            Square(-4.5f + static_cast<float>(i % 10), -3.6f + 0.8f * static_cast<float>(i / 10), 10.0f, 0.6f, colour));
    }
    const float away[][3] = {{60, 0, 10}, {-60, 0, 10}, {0, 60, 10}, {0, -60, 10}, {0, 0, -10}, {0, 0, 4000}};
    for (int i = 0; i < 900; ++i) {
        const float* at = away[i % 6];
        meshes.push_back(
            Square(at[0] + static_cast<float>(i % 5), at[1], at[2] + static_cast<float>(i % 3), 0.6f, 0xFFFFFF));
    }
    Step();
    Step();
    EXPECT_EQ(cmd.GetTrisRendered(), 200) << "two triangles for each of the 100 squares in view";
    EXPECT_EQ(cmd.IsEntRendered(meshes[0]), 1);
    EXPECT_EQ(cmd.IsEntRendered(meshes[100]), 0);
    const std::vector<std::uint32_t> culled = Frame();
    Screenshot("culling_culled.png");

    for (std::uintptr_t mesh : meshes) cmd.SetEntFrustumTest(mesh, 0, 0);
    Step();
    EXPECT_EQ(cmd.GetTrisRendered(), 2000) << "every square drawn with the frustum test off";
    EXPECT_EQ(cmd.IsEntRendered(meshes[100]), 1);
    Screenshot("culling_unculled.png");
    EXPECT_EQ(Frame(), culled);
    for (std::uintptr_t mesh : meshes) cmd.KillEnt(mesh);
}

TEST_P(Culling, AMeshBehindAnOccluderWallIsSkippedUntilTheWallMoves) {
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    // A wall that covers the view, and behind it a cube of 4 segments a face (5 x 5 cells on each
    // face, 300 triangles: a batch root, so it is tested with a box).
    std::uintptr_t wallSurface = 0;
    const std::uintptr_t wall = MakeSquare(0.0f, 0.0f, 0.0f, 40.0f, &wallSurface);
    cmd.SetSurfaceColor(wallSurface, 0x00FF00);
    cmd.SetEntFullBright(wall, 1, 0);
    cmd.SetSurfaceOccludes(wallSurface, 1, 0);
    cmd.PositionEnt(wall, 0, 0, 5, 1);
    const std::uintptr_t cube = cmd.MakeCube(4, 0, 1);
    const std::int32_t cubeTriangles = 6 * 5 * 5 * 2;
    cmd.SetEntColor(cube, 0x0000FF, 0);  // red in the lowest byte
    cmd.SetEntFullBright(cube, 1, 0);
    cmd.PositionEnt(cube, 0, 0, 12, 1);
    cmd.ScaleEnt(cube, 4, 4, 4);
    Step();
    const std::vector<std::uint32_t> first = Frame();
    EXPECT_EQ(Green(Pixel(kWidth / 2, kHeight / 2)), 255);
    // The default delay is two frames: by then the answer has come in.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(cmd.IsEntRendered(cube), 0) << "occluded";
    EXPECT_EQ(cmd.IsEntRendered(wall), 1);
    EXPECT_EQ(cmd.GetTrisRendered(), 2 + 12) << "the wall and the cube's test box (12 triangles)";
    EXPECT_EQ(Frame(), first) << "the picture does not change";
    Screenshot("occlusion_hidden.png");

    cmd.PositionEnt(wall, 0, 0, -50, 1);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(cmd.IsEntRendered(cube), 1) << "seen again once the wall is gone";
    EXPECT_EQ(cmd.GetTrisRendered(), cubeTriangles + 12);
    EXPECT_EQ(Red(Pixel(kWidth / 2, kHeight / 2)), 255);
    Screenshot("occlusion_seen.png");
    cmd.KillEnt(cube);
    cmd.KillEnt(wall);
}

TEST_P(Culling, ASweptSubtreeBoxKeepsAMeshMovedAcrossTheViewEdgeVisibleAtEveryFraction) {
    // The square hangs below a pivot that is itself a child (a top-level entity keeps no subtree
    // box of its own), so the pivot's subtree test decides whether the square is reached at all.
    const std::uintptr_t top = cmd.MakePivot(0);
    const std::uintptr_t pivot = cmd.MakePivot(top);
    const std::uintptr_t square = MakeSquare(0.0f, 0.0f, 0.0f, 1.0f);
    cmd.SetEntParent(square, pivot, 0);
    cmd.PositionEnt(square, 0, 0, 10, 1);
    Step();
    Step();
    ASSERT_EQ(cmd.GetTrisRendered(), 2);
    // Within one tick the square moves from the centre to far right of the view: drawn between
    // its two places by the tween fraction, it stays in view (the view reaches about 5 to each
    // side at its depth) for the first sixth of the tick.
    cmd.PositionEnt(square, 24, 0, 10, 1);
    const std::uint32_t period = render::facade::Frame().periodMs;
    for (std::uint32_t ms = 1; ms * 24 < period * 4; ++ms) {
        const std::uint32_t before = scene::Scene().renderFrameNumber;
        platform::clock::AdvanceTestClock(1);
        cmd.Sync(1, 0, 0);
        ASSERT_NE(scene::Scene().renderFrameNumber, before);
        ASSERT_LT(render::facade::Frame().tweenFraction, 1.0f);
        EXPECT_EQ(cmd.GetTrisRendered(), 2) << "at fraction " << render::facade::Frame().tweenFraction;
        EXPECT_EQ(cmd.IsEntRendered(square), 1);
    }
    Screenshot("swept_box_within_tick.png");
    // The tick over, the square stands out of view: culled.
    Step();
    Step();
    EXPECT_EQ(cmd.GetTrisRendered(), 0);
    cmd.KillEnt(top);
}

TEST_P(Culling, AMeshCulledInSteadyFramesIsDrawnAgainAfterEveryChangeThatBringsItIntoView) {
    // The renderer keeps the boxes of culled top-level meshes between frames: each change that can
    // bring such a mesh into view must reach the next frame's test.
    struct Case {
        const char* what;
        float x, y;            // where the unit square stands at depth 10 (out of view)
        float scaleX, scaleY;  // its scale before the steady frames
        bool hidden;           // hidden before the steady frames
        void (*change)(client::CommandCells& cmd, std::uintptr_t mesh, std::uintptr_t camera);
        void (*undo)(client::CommandCells& cmd, std::uintptr_t mesh, std::uintptr_t camera);
    };
    // Each square stands well outside the view at depth 10, and each change brings it well inside.
    const Case cases[] = {
        {"moved into view", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.PositionEnt(m, 0, 0, 10, 1); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.PositionEnt(m, 14, 0, 10, 1); }},
        {"scaled into view", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.ScaleEnt(m, 20, 20, 1); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.ScaleEnt(m, 1, 1, 1); }},
        {"turned into view", 0, 14, 20, 0.2f, false,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.RotateEnt(m, 0, 0, 90, 1); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.RotateEnt(m, 0, 0, 0, 1); }},
        {"geometry moved into view", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.PositionMesh(m, -14, 0, 0); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.PositionMesh(m, 14, 0, 0); }},
        {"frustum test switched off", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.SetEntFrustumTest(m, 0, 0); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.SetEntFrustumTest(m, 1, 0); }},
        {"camera moved to it", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t cam) { c.PositionEnt(cam, 14, 0, 0, 1); },
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t cam) { c.PositionEnt(cam, 0, 0, 0, 1); }},
        {"camera zoomed out to it", 14, 0, 1, 1, false,
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t cam) { c.SetCameraZoom(cam, 0.6f); },
         [](client::CommandCells& c, std::uintptr_t, std::uintptr_t cam) { c.SetCameraZoom(cam, 2.0f); }},
        {"shown in view", 0, 0, 1, 1, true,
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.SetEntVisible(m, 1, 0); },
         [](client::CommandCells& c, std::uintptr_t m, std::uintptr_t) { c.SetEntVisible(m, 0, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 0.0f, 1.0f);
        cmd.ScaleEnt(mesh, k.scaleX, k.scaleY, 1);
        cmd.PositionEnt(mesh, k.x, k.y, 10, 1);
        if (k.hidden) cmd.SetEntVisible(mesh, 0, 0);
        for (int i = 0; i < 3; ++i) Step();
        ASSERT_EQ(cmd.GetTrisRendered(), 0);
        k.change(cmd, mesh, camera);
        Step();
        EXPECT_EQ(cmd.GetTrisRendered(), 2);
        EXPECT_EQ(cmd.IsEntRendered(mesh), 1);
        Step();
        EXPECT_EQ(cmd.GetTrisRendered(), 2);
        k.undo(cmd, mesh, camera);
        Step();
        Step();
        EXPECT_EQ(cmd.GetTrisRendered(), 0) << "out of view again";
        cmd.KillEnt(mesh);
    }
}

// The item draw takes the render matrix its visibility test built instead of building it again,
// only while a build would give the very same matrix: in the same queueing and render space, with
// no entity changed since, for a matrix the test built itself (not one carried over from earlier in
// the step, nor a child's, which is built from its parent's as that stands).
TEST_P(Culling, TheDrawKeepsTheMatrixItsTestBuiltOnlyWhileABuildWouldGiveTheSame) {
    const std::uintptr_t mesh = Square(0.5f, 0.25f, 10.0f, 0.6f, 0xFFFFFF);
    const std::uintptr_t child = Square(0.0f, 1.0f, 0.0f, 0.6f, 0xFFFFFF);
    cmd.SetEntParent(child, mesh, 0);
    cmd.TurnEnt(mesh, 10.0f, 20.0f, 30.0f);
    Step();
    auto& entity = *reinterpret_cast<scene::EntityRecord*>(mesh);
    auto& childEntity = *reinterpret_cast<scene::EntityRecord*>(child);
    auto startQueueing = [] {
        scene::AdvanceRenderSpaceStep();
        scene::BeginRenderSpaceFrame();
        BeginTestedMatrices();
    };
    auto endQueueing = [] {
        EndTestedMatrices();
        scene::FreeRenderSpaceHistory();
    };
    struct Case {
        const char* what;
        void (*meanwhile)(scene::EntityRecord& other);
        bool holds;
    };
    const Case cases[] = {
        {"nothing changed since the test built it", [](scene::EntityRecord&) {}, true},
        {"another entity changed", [](scene::EntityRecord& other) { scene::NoteEntCullChange(other); }, false},
        {"the queueing ended", [](scene::EntityRecord&) { EndTestedMatrices(); }, false},
        {"another queueing began", [](scene::EntityRecord&) { BeginTestedMatrices(); }, false},
        {"another render space was pushed",
         [](scene::EntityRecord&) {
             render::Matrix4x4 m;
             render::Mat4Identity(m);
             m(3, 0) = 1.0f;
             scene::PushRenderSpace(m);
         },
         false},
    };
    for (const Case& c : cases) {
        startQueueing();
        const render::Matrix4x4 tested = RefreshTestedRenderMatrix(entity);
        c.meanwhile(childEntity);
        EXPECT_EQ(TestedRenderMatrixHolds(entity), c.holds) << c.what;
        // What holds is what a build gives, bit for bit.
        entity.renderStepStamp = ~0u;
        const render::Matrix4x4& built = scene::ComputeEntRenderMatrix(entity);
        if (c.holds) {
            EXPECT_EQ(std::memcmp(&tested, &built, sizeof tested), 0) << c.what;
        }
        endQueueing();
    }

    startQueueing();
    scene::ComputeEntRenderMatrix(entity);
    RefreshTestedRenderMatrix(entity);
    EXPECT_FALSE(TestedRenderMatrixHolds(entity)) << "built before the test, in the same step";
    RefreshTestedRenderMatrix(childEntity);
    EXPECT_FALSE(TestedRenderMatrixHolds(childEntity)) << "a child";
    endQueueing();

    // Drawn through the queue, the kept matrix draws the square where a build does.
    Step();
    EXPECT_EQ(cmd.GetTrisRendered(), 4);
    const std::vector<std::uint32_t> kept = Frame();
    cmd.SetEntFrustumTest(mesh, 0, 0);
    cmd.SetEntFrustumTest(child, 0, 0);
    Step();
    EXPECT_EQ(Frame(), kept) << "untested, both are built by their draws";
    cmd.KillEnt(mesh);
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, Culling, ::testing::Values(BackEnd::kD3D9), BackEndName);
INSTANTIATE_TEST_SUITE_P(Direct3D11, Culling, ::testing::Values(BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
