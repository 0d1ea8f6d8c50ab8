// Cameras: defaults, the stored words, the change counter and what rebuilds a viewport's projection,
// copies, destruction unbinding viewports, and a zoom of 0.
#include <cmath>

#include "render/math/matrix_ops.h"
#include "scene/view/camera_record.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

using CameraTest = ViewTest;

// The handles that the commands return are record addresses held in an integer, so the cast gives
// direct access to fields no command exposes, such as projectionChanges. Nothing is checked: the
// handle must be a live camera's, not 0 and not one already killed.
CameraRecord& C(std::uintptr_t handle) { return *reinterpret_cast<CameraRecord*>(handle); }

TEST_F(CameraTest, NewCameraHasTheDefaultsAndValidatesAsCameraAndEntity) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    ASSERT_NE(camera, 0u);
    EXPECT_EQ(cmd.GetCameraProj(camera), 0);
    EXPECT_EQ(cmd.GetCameraRangeNear(camera), 1.0f);
    EXPECT_EQ(cmd.GetCameraRangeFar(camera), 3000.0f);
    float n = 0.0f, f = 0.0f;
    // The pair getter writes through both pointers and has to agree with the two single getters
    // above; n and f start at 0, which is neither default, so a value left unwritten would show.
    cmd.GetCameraRange(camera, &n, &f);
    EXPECT_EQ(n, 1.0f);
    EXPECT_EQ(f, 3000.0f);
    EXPECT_EQ(cmd.GetCameraZoom(camera), 2.0f);
    EXPECT_EQ(cmd.GetCameraAspectRange(camera), 1.0f);
    EXPECT_EQ(cmd.GetCameraFogMode(camera), 0);
    EXPECT_EQ(cmd.GetCameraFogColor(camera), 0);
    EXPECT_EQ(cmd.GetCameraFogDense(camera), 0.02f);
    EXPECT_EQ(cmd.GetCameraFogNear(camera), 0.0f);
    EXPECT_EQ(cmd.GetCameraFogFar(camera), 1200.0f);
    EXPECT_EQ(cmd.GetCameraProjScale(camera), 1.0f);
    EXPECT_EQ(cmd.GetEntKind(camera), kKindCamera);
    EXPECT_EQ(cmd.GetEntVisible(camera), 1);
    EXPECT_EQ(CameraCount(), 1u);
    // The general entity command takes a camera handle too, and killing through it must also lower
    // the camera count.
    cmd.KillEnt(camera);
    EXPECT_EQ(CameraCount(), 0u);
}

// Setters store what they are given, so code that reads a camera has to cope with reversed ranges,
// negative densities and a zoom of 0.
TEST_F(CameraTest, StoredWordsKeepTheirLowSixteenBitsAndSettersDoNotClamp) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    struct Case {
        std::int32_t proj, fog, expectProj, expectFog;
    };
    // The words come back without a sign: -1 reads as 65535 and -2 as 0xFFFE. Higher bits are
    // dropped, so 65537 (0x10001) reads as 1 and 0x12345 as 0x2345.
    for (const Case& c : {Case{-1, 65537, 65535, 1}, Case{2, 7, 2, 7}, Case{0x12345, -2, 0x2345, 0xFFFE}}) {
        cmd.SetCameraProj(camera, c.proj);
        cmd.SetCameraFogMode(camera, c.fog);
        EXPECT_EQ(cmd.GetCameraProj(camera), c.expectProj) << c.proj;
        EXPECT_EQ(cmd.GetCameraFogMode(camera), c.expectFog) << c.fog;
    }
    // The fog colour keeps its full width, unlike the two words above: -1 comes back as -1, not
    // 65535.
    cmd.SetCameraFogColor(camera, -1);
    EXPECT_EQ(cmd.GetCameraFogColor(camera), -1);
    cmd.SetCameraRange(camera, 50.0f, 10.0f);
    cmd.SetCameraFogDense(camera, -3.0f);
    cmd.SetCameraZoom(camera, 0.0f);
    EXPECT_EQ(cmd.GetCameraRangeNear(camera), 50.0f);
    EXPECT_EQ(cmd.GetCameraRangeFar(camera), 10.0f);
    EXPECT_EQ(cmd.GetCameraFogDense(camera), -3.0f);
    EXPECT_EQ(cmd.GetCameraZoom(camera), 0.0f);
}

TEST_F(CameraTest, ProjectionSettingsCountAChangeAndFogSettingsDoNot) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    struct Step {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to plain function pointers;
        // the command cells and the camera must therefore come in as arguments.
        void (*apply)(client::CommandCells&, std::uintptr_t);
        std::uint32_t changes;
    };
    // The steps run in order on one camera, and each projection step sets a value different from
    // the one held, for example zoom 2 to 3 and scale 1 to 3. Whether setting an equal value
    // counts is not covered here.
    const Step steps[] = {
        {"fog mode", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraFogMode(h, 1); }, 0},
        {"fog colour", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraFogColor(h, 5); }, 0},
        {"fog density", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraFogDense(h, 1.0f); }, 0},
        {"fog near", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraFogNear(h, 1.0f); }, 0},
        {"fog far", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraFogFar(h, 9.0f); }, 0},
        {"mode", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraProj(h, 1); }, 1},
        {"range", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraRange(h, 2.0f, 9.0f); }, 1},
        {"zoom", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraZoom(h, 3.0f); }, 1},
        {"aspect", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraAspectRange(h, 2.0f); }, 1},
        {"scale", [](client::CommandCells& c, std::uintptr_t h) { c.SetCameraProjScale(h, 3.0f); }, 1},
    };
    for (const Step& step : steps) {
        // The counter is read afresh before each step, so the difference belongs to that step
        // alone, whatever the earlier ones added.
        const std::uint32_t before = C(camera).projectionChanges;
        step.apply(cmd, camera);
        EXPECT_EQ(C(camera).projectionChanges - before, step.changes) << step.what;
    }
}

// Each change to the camera is followed by a direct call to UpdateViewportProjection, so the test
// sees exactly which calls rebuild the matrix and which leave it as it was.
TEST_F(CameraTest, ViewportRebuildsItsProjectionOnlyAfterAChange) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 200, 100, 0);
    cmd.SetViewportCamera(viewport, camera);
    UpdateViewportProjection(V(viewport));
    // Perspective: 90 / 2 = 45 degrees, aspect 2.
    render::Matrix4x4 expected;
    // The 90 is divided by the default zoom of 2, and the aspect is 200 / 100 times the camera's
    // own factor of 1. Near and far are the defaults.
    render::MatrixPerspectiveFovLH(expected, 45.0f, 2.0f, 1.0f, 3000.0f);
    EXPECT_TRUE(MatrixNear(V(viewport).projection, expected));
    cmd.SetCameraFogMode(camera, 1);
    V(viewport).projection.m[0] = 42.0f;  // a rebuild would overwrite it
    UpdateViewportProjection(V(viewport));
    EXPECT_EQ(V(viewport).projection.m[0], 42.0f);
    // Any mode but 1 is perspective; 1 is orthographic of width x aspect by height; the scale goes on x and y.
    cmd.SetCameraProj(camera, 2);
    UpdateViewportProjection(V(viewport));
    EXPECT_TRUE(MatrixNear(V(viewport).projection, expected));
    cmd.SetCameraProj(camera, 1);
    cmd.SetCameraAspectRange(camera, 0.5f);
    cmd.SetCameraProjScale(camera, 3.0f);
    UpdateViewportProjection(V(viewport));
    // Width 200 times aspect 0.5 gives 100, by a height of 100. The three settings changed since
    // the last update are all picked up by one rebuild, and the scale of 3 multiplies only the two
    // diagonal elements for x and y.
    render::MatrixOrthoLH(expected, 100.0f, 100.0f, 1.0f, 3000.0f);
    expected(0, 0) *= 3.0f;
    expected(1, 1) *= 3.0f;
    EXPECT_TRUE(MatrixNear(V(viewport).projection, expected));
}

TEST_F(CameraTest, ZoomOfZeroAndAViewportWithoutAreaGiveFiniteMatrices) {
    const std::uintptr_t camera = cmd.MakeCamera(0);
    // The first size has a proper area, so only the zoom of 0 can upset it. The others add a zero
    // or negative area, and 100 by 0 has a width but no height to divide by.
    for (auto [w, h] : {std::pair{200, 100}, std::pair{0, 0}, std::pair{-1, -1}, std::pair{100, 0}}) {
        const std::uintptr_t viewport = cmd.MakeViewport(0, 0, w, h, 0);
        cmd.SetViewportCamera(viewport, camera);
        cmd.SetCameraZoom(camera, 0.0f);
        UpdateViewportProjection(V(viewport));
        RebuildViewport2DMatrices(V(viewport));
        for (const render::Matrix4x4* m : {&V(viewport).projection, &V(viewport).inverseProjection,
                                           &V(viewport).viewProjection2D, &V(viewport).inverseViewProjection2D})
            for (float e : m->m) EXPECT_TRUE(std::isfinite(e)) << w << "x" << h;
        // Starting from finite values lets the conversion either write a result or leave the
        // coordinates alone; only an infinity or a NaN fails.
        float x = -5.0f, y = -5.0f;
        cmd.ConvertViewportCoordFrom3D(viewport, &x, &y, 0.0f, 0.0f, 10.0f, nullptr);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << w << "x" << h;
        cmd.KillViewport(viewport);
    }
}

TEST_F(CameraTest, KillingACameraUnbindsItsViewportsAndKillAllCamerasEmptiesTheList) {
    const std::uintptr_t a = cmd.MakeCamera(0);
    const std::uintptr_t b = cmd.MakeCamera(0);
    const std::uintptr_t v1 = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t v2 = cmd.MakeViewport(0, 0, 10, 10, 0);
    cmd.SetViewportCamera(v1, a);
    cmd.SetViewportCamera(v2, a);
    EXPECT_EQ(cmd.GetViewportCamera(v2), a);
    cmd.SetViewportCamera(v2, b);
    // With v1 still bound, equal ends mean a list of exactly one viewport. Had v2 stayed linked to
    // a after moving to b, first and last would differ.
    EXPECT_EQ(C(a).viewports.first, C(a).viewports.last) << "v2 left a's list";
    cmd.KillEnt(a);
    // The viewport must read 0 here, since otherwise it would keep the address of a camera that is
    // gone.
    EXPECT_EQ(cmd.GetViewportCamera(v1), 0u);
    cmd.KillAllCameras();
    EXPECT_EQ(cmd.GetViewportCamera(v2), 0u);
    EXPECT_EQ(CameraCount(), 0u);
}

TEST_F(CameraTest, CopyTakesSettingsButNotTheCounterOrTheScale) {
    const std::uintptr_t source = cmd.MakeCamera(0);
    cmd.SetCameraProj(source, 1);
    cmd.SetCameraRange(source, 3.0f, 30.0f);
    cmd.SetCameraZoom(source, 4.0f);
    cmd.SetCameraAspectRange(source, 1.5f);
    cmd.SetCameraFogMode(source, 2);
    cmd.SetCameraFogColor(source, 0x102030);
    cmd.SetCameraFogDense(source, 0.5f);
    cmd.SetCameraFogNear(source, 5.0f);
    cmd.SetCameraFogFar(source, 50.0f);
    cmd.SetCameraProjScale(source, 3.0f);
    const std::uintptr_t target = cmd.MakeCamera(0);
    // The five projection setters above each raised the source's counter, while the target is new.
    // Its 0 below therefore shows that the counter is not copied and that the copy itself does not
    // count as a change.
    CopyCameraSettings(C(target), C(source));
    EXPECT_EQ(cmd.GetCameraProj(target), 1);
    EXPECT_EQ(cmd.GetCameraRangeFar(target), 30.0f);
    EXPECT_EQ(cmd.GetCameraZoom(target), 4.0f);
    EXPECT_EQ(cmd.GetCameraAspectRange(target), 1.5f);
    EXPECT_EQ(cmd.GetCameraFogColor(target), 0x102030);
    EXPECT_EQ(cmd.GetCameraFogFar(target), 50.0f);
    EXPECT_EQ(cmd.GetCameraProjScale(target), 1.0f);
    EXPECT_EQ(C(target).projectionChanges, 0u);
}

TEST_F(CameraTest, Camera2DLivesAtTheTopOfTheViewports2DWorld) {
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 10, 10, 0);
    CameraRecord* camera = CreateCamera2D(&V(viewport));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(WorldRecordOf(*camera), V(viewport).World());
    EXPECT_EQ(camera->Parent(), nullptr);
    // The link is cleared directly in the record rather than through SetViewportWorld, then put
    // back from the camera, which still lives in that world, so the viewport is whole again before
    // the test ends.
    V(viewport).worldLink.world = nullptr;
    EXPECT_EQ(CreateCamera2D(&V(viewport)), nullptr) << "no 2D world";
    V(viewport).worldLink.world = WorldRecordOf(*camera);
}

TEST_F(CameraTest, MakeCamera2DTakesTheDefaultViewportAndMakesNothingWithoutA2DWorld) {
    // This has to come before the first MakeViewport, because a handle of 0 stands for the default
    // viewport and none exists yet.
    EXPECT_EQ(cmd.MakeCamera2D(0), 0u) << "no viewport at all";
    const std::uintptr_t first = cmd.MakeViewport(0, 0, 10, 10, 0);
    const std::uintptr_t second = cmd.MakeViewport(0, 0, 20, 20, 0);
    struct Case {
        std::uintptr_t viewport, world;
    };
    // A handle of 0 must lead to the first viewport's world even though the second was made later;
    // an explicit handle leads to that viewport's own world.
    for (const Case& c : {Case{0, cmd.GetViewportWorld(first)}, Case{second, cmd.GetViewportWorld(second)}}) {
        const std::uintptr_t camera = cmd.MakeCamera2D(c.viewport);
        ASSERT_NE(camera, 0u) << c.viewport;
        EXPECT_EQ(cmd.GetEntWorld(camera), c.world) << c.viewport;
        EXPECT_EQ(cmd.GetEntParent(camera), 0u);
        EXPECT_EQ(cmd.GetEntKind(camera), kKindCamera);
        EXPECT_EQ(cmd.GetEntVisible(camera), 1);
    }
    // One camera from each pass, both left alive, so the count after the refused creation below
    // has a known value to hold.
    EXPECT_EQ(CameraCount(), 2u);
    cmd.SetViewportWorld(second, 0);
    EXPECT_EQ(cmd.MakeCamera2D(second), 0u) << "no 2D world";
    EXPECT_EQ(CameraCount(), 2u) << "nothing is made for a viewport without a 2D world";
}

TEST_F(CameraTest, GetDefaultCameraWithoutAViewportIsZero) {
    EXPECT_EQ(cmd.GetDefaultCamera(0), 0u);
    const std::uintptr_t camera = cmd.MakeCamera(0);
    const std::uintptr_t viewport = cmd.MakeViewport(0, 0, 10, 10, 0);
    cmd.SetViewportCamera(viewport, camera);
    // The same call with 0 now finds the viewport just made as the default and returns the camera
    // bound to it. Above, with no viewport, it gave 0.
    EXPECT_EQ(cmd.GetDefaultCamera(0), camera);
}

}  // namespace
}  // namespace orv::scene::test
