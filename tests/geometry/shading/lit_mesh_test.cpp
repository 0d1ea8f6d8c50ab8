// A lit mesh drawn as the scene renderer hands a frame to the Direct3D 9 device: a quad made
// through the commands, its normals rebuilt from its faces, drawn from its own GPU buffers through
// the fixed-function pipeline with the window's default camera and a light entity. As the renderer
// does on Direct3D 9, the world transform is the world-view matrix (the view is the camera's
// inverse world matrix), the view transform stays the identity, and the light is placed in view
// space; the projection is the viewport's. Probed pixels follow the light and the camera.
#include <memory>

#include "geometry/meshes/mesh_entity.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/render_device.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"
#include "scene/view/light_record.h"
#include "scene/view/viewport_record.h"
#include "tests/geometry/shading/shading_fixture.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::geometry::test {
namespace {

using render::d3d9::test::PixelAt;
using render::d3d9::test::SaveScreenshot;

class LitMesh : public ShadingTest {
 protected:
    void SetUp() override {
        ShadingTest::SetUp();
        device = render::facade::Facade().device->device;
        legacy = render::GetExtensionAs<render::Axe::LegacyPipeline>(*device);
        ASSERT_NE(legacy, nullptr);
        target.reset(render::d3d9::test::CreateRenderTarget(*device, 64, 64));
        ASSERT_NE(target, nullptr);

        camera = cmd.GetDefaultCamera(0);
        ASSERT_NE(camera, 0u) << "the first DX window makes its default camera";
        light = cmd.MakeLight(3, 0);  // directional, shining along its z axis
        ASSERT_NE(light, 0u);
        // A square of side 4 at z = 10 in front of the camera, wound clockwise as seen from it: with
        // the default 45-degree view it covers the middle half of the frame.
        mesh = cmd.MakeMesh(0);
        surface = cmd.MakeSurface(mesh, 0);
        const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
        for (const auto& c : corners) cmd.AddSurfaceVertex(surface, c[0], c[1], 10.0f, 0.0f, 0.0f);
        cmd.AddSurfaceTriangle(surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(surface, 0, 2, 3);
        cmd.UpdateSurfaceNormals(surface, 0, 60.0f);
    }
    void TearDown() override {
        cmd.KillEnt(mesh);
        cmd.KillEnt(light);
        device->SetRenderTarget(0, nullptr);
        target.reset();
        ShadingTest::TearDown();
    }

    // One frame into the 64 x 64 target, cleared to black.
    void DrawFrame(const char* screenshot) {
        ASSERT_TRUE(device->SetRenderTarget(0, target->GetRenderTargetView()));
        ASSERT_TRUE(legacy->Clear(render::kClearTarget, 0xFF000000, 1.0f, 0));
        ASSERT_TRUE(legacy->BeginScene());
        auto& view = *reinterpret_cast<scene::CameraRecord*>(camera);
        scene::ViewportRecord* viewport = scene::DefaultViewport();
        ASSERT_NE(viewport, nullptr);
        scene::UpdateViewportProjection(*viewport);
        // The mesh sits at the world's origin, so its world-view matrix is the view itself.
        const render::Matrix4x4& worldView = scene::GetEntInverseWorldMatrix(view);
        legacy->SetWorldTransform(worldView.m);
        legacy->SetProjectionTransform(viewport->projection.m);
        legacy->SetLighting(1);
        legacy->SetMaterialSources(1);
        const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
        legacy->SetMaterialDiffuse(white);
        legacy->SetMaterialAmbient(black);
        legacy->SetMaterialEmissive(black);
        legacy->SetMaterialSpecular(black);
        ASSERT_GE(legacy->SetLight(0, ViewSpaceLight(worldView)), 0);

        UploadEntSurfaceBuffers(M(mesh), false);
        const SurfaceRecord& s = S(surface);
        ASSERT_NE(s.vertexBuffer, nullptr);
        ASSERT_NE(s.indexBuffer, nullptr);
        device->SetVertexBuffer(0, s.vertexBuffer->buffer);
        device->SetIndexBuffer(0, s.indexBuffer->buffer);
        device->DrawIndexed({s.triangleCount * 3, s.vertexCount, 0, 0});
        legacy->EndScene();
        SaveScreenshot(target.get(), screenshot);
    }
    // The light's parameters with its position and direction (its world matrix's translation and
    // z axis) carried into view space, rows times the view matrix.
    render::LightRecord ViewSpaceLight(const render::Matrix4x4& viewMatrix) {
        auto& record = *reinterpret_cast<scene::LightRecord*>(light);
        render::LightRecord p = record.Params();
        const render::Matrix4x4& m = scene::GetEntWorldMatrix(record);
        for (int j = 0; j < 3; ++j) {
            p.position[j] = viewMatrix.m[12 + j];
            p.direction[j] = 0.0f;
            for (int i = 0; i < 3; ++i) {
                p.position[j] += m.m[12 + i] * viewMatrix.m[i * 4 + j];
                p.direction[j] += m.m[8 + i] * viewMatrix.m[i * 4 + j];
            }
        }
        return p;
    }
    int Green(int x, int y) const { return static_cast<int>((PixelAt(target.get(), x, y) >> 8) & 0xFF); }

    render::Ax::RenderDevice* device = nullptr;
    render::Axe::LegacyPipeline* legacy = nullptr;
    std::unique_ptr<render::Ax::Texture> target;
    std::uintptr_t camera = 0, light = 0, mesh = 0, surface = 0;
};

TEST_F(LitMesh, PixelsFollowTheLightAndTheCamera) {
    // The rebuilt normals face the camera, against the light shining straight along +z.
    const SurfaceRecord& s = S(surface);
    EXPECT_FLOAT_EQ(s.vertices[0].normal[2], -1.0f);
    DrawFrame("lit_mesh_facing_light.png");
    const int facing = Green(32, 32);
    EXPECT_GT(facing, 240) << "full diffuse";
    EXPECT_EQ(Green(4, 32), 0) << "the background beside the square";

    // Turned by 60 degrees, the light gives half the diffuse term (cos 60).
    cmd.RotateEnt(light, 0, 60, 0, 1);
    DrawFrame("lit_mesh_turned_light.png");
    EXPECT_NEAR(Green(32, 32), facing / 2, 6);

    // The camera moved to the right sees the square move left: a pixel near its right edge now
    // shows the background, and one near the frame's left edge is lit.
    cmd.RotateEnt(light, 0, 0, 0, 1);
    DrawFrame("lit_mesh_before_camera_move.png");
    EXPECT_GT(Green(40, 32), 240);
    EXPECT_EQ(Green(8, 32), 0);
    cmd.PositionEnt(camera, 3, 0, 0, 1);
    DrawFrame("lit_mesh_camera_moved.png");
    EXPECT_EQ(Green(40, 32), 0);
    EXPECT_GT(Green(8, 32), 240);
    cmd.PositionEnt(camera, 0, 0, 0, 1);
}

}  // namespace
}  // namespace orv::geometry::test
