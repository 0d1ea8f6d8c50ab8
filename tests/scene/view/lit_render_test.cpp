// A lit triangle drawn through the Direct3D 9 device with the default camera's matrices and a light
// entity's device parameters, as the scene renderer hands them over: the view is the camera's
// inverse world matrix, the projection the viewport's, and the light's position and direction come
// from its world matrix. Probed pixels change when the light turns and when the camera moves.
#include <cstring>

#include "host/app/lifecycle/engine_hooks.h"
#include "render/facade/frame/frame_state.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"
#include "scene/view/viewport_record.h"
#include "tests/platform/d3d9/device/device_fixture.h"
#include "tests/scene/scene_steps.h"
#include "tests/support/engine/dx_window_placeholder.h"

namespace orv::scene {
namespace {

using platform::d3d9::Device9;
using platform::d3d9::Light9;
using platform::d3d9::Material9;
using platform::d3d9::Matrix9;
using render::EngineVertex;

// The host's steps at their fallbacks while a DX window exists.
class DxWindowsEngine : public host::EngineSubsystems {
 public:
    orv::test::DxWindowPlaceholder dxWindow;
};

Matrix9 ToDevice(const render::Matrix4x4& m) {
    Matrix9 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// The light's device parameters with position and direction from its world matrix.
Light9 DeviceLight(LightRecord& light) {
    render::LightRecord p = light.Params();
    const render::Matrix4x4& m = GetEntWorldMatrix(light);
    for (int i = 0; i < 3; ++i) p.position[i] = m.m[12 + i];
    if (p.type != 1)
        for (int i = 0; i < 3; ++i) p.direction[i] = m.m[8 + i];
    Light9 out;
    static_assert(sizeof out == sizeof p);
    std::memcpy(&out, &p, sizeof out);
    return out;
}

class LitRenderTest : public platform::d3d9::tests::DeviceTest {
 protected:
    void SetUp() override {
        DeviceTest::SetUp();
        host::SetEngineSubsystems(&engine_);
        test::SetSceneSubsystems(&hooks_);
        render::facade::ResetFrameSettings();
        Init3DEngineStartValues();
        ASSERT_NE(InitWorld(), nullptr);
        camera_ = CreateCamera(nullptr);
        viewport_ = CreateViewport(0, 0, kSize, kSize, 0);
        ASSERT_NE(camera_, nullptr);
        ASSERT_NE(viewport_, nullptr);
        BindViewportCamera(*viewport_, camera_);
        // The world's default light is replaced by one the test turns.
        KillAllLights();
        light_ = CreateLight(3, nullptr);
        ASSERT_NE(light_, nullptr);
    }
    void TearDown() override {
        KillAllViewports();
        DeleteAllWorlds();
        FreeScenePools();
        test::SetSceneSubsystems(nullptr);
        host::SetEngineSubsystems(nullptr);
        DeviceTest::TearDown();
    }

    // One frame: a triangle across most of the view at z = 10, facing the camera at the origin.
    void DrawFrame(const char* screenshot) {
        UseEngineDeclaration();
        Device9& d = *device_;
        ASSERT_EQ(d.Clear(0, nullptr, platform::d3d9::D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), platform::d3d9::D3D_OK);
        ASSERT_EQ(d.BeginScene(), platform::d3d9::D3D_OK);
        render::Matrix4x4 identity{};
        for (int i = 0; i < 4; ++i) identity(i, i) = 1.0f;
        UpdateViewportProjection(*viewport_);
        const Matrix9 world = ToDevice(identity), view = ToDevice(GetEntInverseWorldMatrix(*camera_)),
                      projection = ToDevice(viewport_->projection);
        d.SetTransform(platform::d3d9::D3DTS_WORLD, &world);
        d.SetTransform(platform::d3d9::D3DTS_VIEW, &view);
        d.SetTransform(platform::d3d9::D3DTS_PROJECTION, &projection);
        d.SetRenderState(platform::d3d9::D3DRS_LIGHTING, 1);
        d.SetRenderState(platform::d3d9::D3DRS_AMBIENT, 0);
        d.SetRenderState(platform::d3d9::D3DRS_CULLMODE, platform::d3d9::D3DCULL_NONE);
        Material9 material{};
        material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        d.SetMaterial(&material);
        const Light9 light = DeviceLight(*light_);
        d.SetLight(0, &light);
        d.LightEnable(0, 1);
        std::vector<EngineVertex> vertices(3);
        const float corners[3][3] = {{-8, -6, 10}, {0, 9, 10}, {8, -6, 10}};
        for (int i = 0; i < 3; ++i) {
            EngineVertex& v = vertices[static_cast<std::size_t>(i)];
            v = EngineVertex{};
            std::memcpy(v.position, corners[i], sizeof v.position);
            v.normal[2] = -1.0f;
            v.diffuse = 0xFFFFFFFF;
        }
        ASSERT_EQ(DrawUp(vertices), platform::d3d9::D3D_OK);
        ASSERT_EQ(d.EndScene(), platform::d3d9::D3D_OK);
        Save(*backBuffer(), screenshot);
    }
    // The green channel of a pixel (the light is white, so all channels agree).
    int Probe(int x, int y) const { return static_cast<int>((BackBufferAt(x, y) >> 8) & 0xFF); }

    DxWindowsEngine engine_;
    test::ViewSceneSubsystems hooks_;
    CameraRecord* camera_ = nullptr;
    ViewportRecord* viewport_ = nullptr;
    LightRecord* light_ = nullptr;
};

TEST_F(LitRenderTest, PixelsFollowTheLightAndTheCamera) {
    // A light shining straight along +z hits the triangle's front (normal -z) fully.
    DrawFrame("lit_triangle_facing_light.png");
    const int facing = Probe(32, 32);
    EXPECT_GT(facing, 240) << "full diffuse";
    EXPECT_EQ(Probe(1, 1), 0) << "the corner shows the cleared background";

    // Turning the light by 60 degrees halves the diffuse term (cos 60).
    SetEntRotation(*light_, {0.0f, 60.0f, 0.0f}, true);
    DrawFrame("lit_triangle_turned_light.png");
    const int turned = Probe(32, 32);
    EXPECT_NEAR(turned, facing / 2, 6);

    // Moving the camera to the right moves the triangle left: the pixel that was lit on its right
    // edge now shows the background, and the light's colour change shows at the centre.
    SetEntRotation(*light_, {0.0f, 0.0f, 0.0f}, true);
    const int rightBefore = Probe(50, 40);
    SetEntPosition(*camera_, {6.0f, 0.0f, 0.0f}, true);
    DrawFrame("lit_triangle_camera_moved.png");
    EXPECT_GT(rightBefore, 0);
    EXPECT_EQ(Probe(50, 40), 0);
    EXPECT_GT(Probe(20, 40), 240);
}

TEST_F(LitRenderTest, NegativeAndRangeZeroLightsDrawDefinedPixels) {
    SetLightIntensityValue(*light_, -1.0f);  // a negative light darkens: nothing left of a black material
    DrawFrame("lit_triangle_negative_light.png");
    EXPECT_EQ(Probe(32, 32), 0);
    SetLightIntensityValue(*light_, 1.0f);
    SetLightRangeValue(*light_, 0.0f);  // directional lights ignore range and attenuation
    DrawFrame("lit_triangle_range_zero.png");
    EXPECT_GT(Probe(32, 32), 240);
}

}  // namespace
}  // namespace orv::scene
