// A surface of a mesh uploaded into its facade buffers and drawn through the Direct3D 9 device of
// the DX window, read back as pixels; then edited, uploaded again and drawn again.
#include "geometry/meshes/mesh_entity.h"
#include "platform/d3d9/types/result_codes.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/legacy_pipeline.h"
#include "render/interfaces/render_device.h"
#include "tests/geometry/meshes/meshes_fixture.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::geometry::test {
namespace {

namespace d9 = platform::d3d9;
using render::d3d9::test::kBlue;
using render::d3d9::test::kGreen;
using render::d3d9::test::kRed;
using render::d3d9::test::PixelAt;
using render::d3d9::test::SaveScreenshot;

// StartFrame must run before Draw, since it sets the device and opens the scene that the draws
// need. Each test ends the scene itself after its last draw.
class SurfaceDraw : public MeshesTest {
 protected:
    // A 64 x 64 render target of the window's device, cleared to blue, unlit, inside a scene.
    void StartFrame() {
        device = render::facade::Facade().device->device;
        legacy = render::GetExtensionAs<render::Axe::LegacyPipeline>(*device);
        ASSERT_NE(legacy, nullptr);
        target.reset(render::d3d9::test::CreateRenderTarget(*device, 64, 64));
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(device->SetRenderTarget(0, target->GetRenderTargetView()));
        // Without lighting the vertices' diffuse colours reach the target unchanged, so pixels can
        // be compared exactly with the constants.
        ASSERT_EQ(render::d3d9::SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0), d9::D3D_OK);
        ASSERT_TRUE(legacy->Clear(render::kClearTarget, kBlue, 1.0f, 0));
        ASSERT_TRUE(legacy->BeginScene());
    }

    // The surface must have been uploaded first, as its facade buffers are null until then. The
    // draw takes an index count, three per triangle: the quad's 2 triangles give 6.
    void Draw(const SurfaceRecord& surface) {
        ASSERT_NE(surface.vertexBuffer, nullptr);
        ASSERT_NE(surface.indexBuffer, nullptr);
        EXPECT_EQ(device->SetVertexBuffer(0, surface.vertexBuffer->buffer), d9::D3D_OK);
        EXPECT_EQ(device->SetIndexBuffer(0, surface.indexBuffer->buffer), d9::D3D_OK);
        EXPECT_EQ(device->DrawIndexed({surface.triangleCount * 3, surface.vertexCount, 0, 0}), d9::D3D_OK);
    }

    void TearDown() override {
        // The target is unbound and released while the device still exists, because the base
        // teardown releases Direct3D. A test that stopped before the target was made skips the
        // unbinding.
        if (target) device->SetRenderTarget(0, nullptr);
        target.reset();
        MeshesTest::TearDown();
    }

    render::Ax::RenderDevice* device = nullptr;
    render::Axe::LegacyPipeline* legacy = nullptr;
    std::unique_ptr<render::Ax::Texture> target;
};

TEST_F(SurfaceDraw, AnUploadedSurfaceIsDrawnAndAnEditReachesTheScreenAfterTheNextUpload) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    SurfaceRecord& surface = S(cmd.MakeSurface(mesh, 0));
    // A quad over the left half in clip space, two clockwise triangles.
    AddVertex(surface, -1, 1, 0.5f, kRed);
    AddVertex(surface, 0, 1, 0.5f, kRed);
    AddVertex(surface, 0, -1, 0.5f, kRed);
    AddVertex(surface, -1, -1, 0.5f, kRed);
    AddTriangle(surface, 0, 1, 2);
    AddTriangle(surface, 0, 2, 3);
    UploadEntSurfaceBuffers(M(mesh), false);
    EXPECT_TRUE(M(mesh).meshData->flags & kMeshBuffersMade);
    // The expected size counts the elements in use, 448 + 12 = 460 bytes, and not the reserve that
    // the buffers have on top.
    EXPECT_EQ(surface.expectedDataSize, 4u * 112 + 2u * 6);
    EXPECT_FALSE(surface.anyDirty);
    ASSERT_NO_FATAL_FAILURE(Draw(surface));
    // Clip x from -1 to 0 covers columns 0 to 31 of the 64, so column 16 is inside the quad and
    // column 48 still shows the clear colour.
    EXPECT_EQ(PixelAt(target.get(), 16, 32), kRed);
    EXPECT_EQ(PixelAt(target.get(), 48, 32), kBlue);

    // The quad turns green and moves to the right half: the same buffers, refilled.
    auto* const buffer = surface.vertexBuffer;
    for (std::uint32_t i = 0; i < surface.vertexCount; ++i) {
        surface.vertices[i].diffuse = kGreen;
        surface.vertices[i].position[0] += 1.0f;
    }
    // Writing straight into the vertex array sets no dirty flag, and the upload before left them
    // clear. This call is what makes the next sync copy the vertices again.
    InvalidateSurfaceVertexCaches(surface);
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.vertexBuffer, buffer);
    ASSERT_NO_FATAL_FAILURE(Draw(surface));
    legacy->EndScene();
    SaveScreenshot(target.get(), "surface_drawn_then_edited.png");
    // The target is not cleared between the two draws, so the red quad stays on the left beside
    // the green one.
    EXPECT_EQ(PixelAt(target.get(), 16, 32), kRed);
    EXPECT_EQ(PixelAt(target.get(), 48, 32), kGreen);
    EXPECT_EQ(PixelAt(target.get(), 48, 2), kGreen);
}

TEST_F(SurfaceDraw, DynamicVerticesDrawThroughANewDynamicBuffer) {
    ASSERT_NO_FATAL_FAILURE(StartFrame());
    SurfaceRecord& surface = S(cmd.MakeSurface(cmd.MakeMesh(0), 0));
    AddVertex(surface, -1, 1, 0.5f, kGreen);
    AddVertex(surface, 1, 1, 0.5f, kGreen);
    AddVertex(surface, 1, -1, 0.5f, kGreen);
    AddTriangle(surface, 0, 1, 2);
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.vertexBuffer->description.usage, render::kUsageDefault);
    // The vertices are not touched between the two syncs, so the green pixel below shows that the
    // mode switch alone leads to a new buffer and a full upload into it.
    cmd.SetSurfaceDynamicVerts(H(&surface), 1);
    ASSERT_TRUE(SyncSurfaceGpuBuffers(surface));
    EXPECT_EQ(surface.vertexBuffer->description.usage, render::kUsageDynamic);
    ASSERT_NO_FATAL_FAILURE(Draw(surface));
    legacy->EndScene();
    SaveScreenshot(target.get(), "surface_dynamic_triangle.png");
    EXPECT_EQ(PixelAt(target.get(), 60, 4), kGreen);  // inside the upper right triangle
    EXPECT_EQ(PixelAt(target.get(), 4, 60), kBlue);   // outside it
}

}  // namespace
}  // namespace orv::geometry::test
