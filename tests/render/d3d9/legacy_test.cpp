// The legacy pipeline on Direct3D 9: lights switched on and off, the world transform and a stage's
// texture reach the native device and show in the pixels.
#include <cstdio>
#include <string>

#include "platform/d3d9/device9.h"
#include "render/d3d9/native/native_routines.h"
#include "render/interfaces/asset_factory.h"
#include "render/interfaces/legacy_pipeline.h"
#include "tests/render/d3d9/backend_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::render::d3d9::test {
namespace {

namespace d9 = platform::d3d9;

class Legacy : public BackendTest {
 protected:
    void SetUp() override {
        BackendTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeDevice(32, 32));
        target = MakeTarget(32, 32);
        legacy = GetExtensionAs<Axe::LegacyPipeline>(*device);
        ASSERT_NE(legacy, nullptr);
        indices = MakeIndexBuffer(QuadIndices());
    }

    // Clears to black and draws the quad inside a scene.
    void DrawFrame(Ax::Buffer* vertices) {
        ASSERT_TRUE(legacy->Clear(kClearTarget, kBlack, 1.0f, 0));
        ASSERT_TRUE(legacy->BeginScene());
        ASSERT_EQ(device->SetVertexBuffer(0, vertices), d9::D3D_OK);
        ASSERT_EQ(device->SetIndexBuffer(0, indices), d9::D3D_OK);
        ASSERT_EQ(device->DrawIndexed({6, 4, 0, 0}), d9::D3D_OK);
        legacy->EndScene();
    }

    Ax::Texture* target = nullptr;
    Axe::LegacyPipeline* legacy = nullptr;
    Ax::Buffer* indices = nullptr;
};

TEST_F(Legacy, ALightIsSetAndSwitchedOnOrSwitchedOffByItsType) {
    Ax::Buffer* quad = MakeVertexBuffer(QuadVertices(-1, -1, 1, 1, kRed));
    LightRecord light;
    light.type = 3;  // directional, shining into the screen onto the quad's normal
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = light.diffuse[3] = 1.0f;
    light.direction[2] = 1.0f;
    ASSERT_EQ(legacy->SetLight(0, light), d9::D3D_OK);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(quad));
    EXPECT_EQ(PixelAt(target, 16, 16), kRed);  // the vertex colour, fully lit

    LightRecord off;  // type 0
    ASSERT_EQ(legacy->SetLight(0, off), d9::D3D_OK);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(quad));
    EXPECT_EQ(PixelAt(target, 16, 16), kBlack);

    // Switched on again with the same record, the light is as it was set.
    ASSERT_EQ(legacy->SetLight(0, light), d9::D3D_OK);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(quad));
    EXPECT_EQ(PixelAt(target, 16, 16), kRed);
}

TEST_F(Legacy, TheWorldTransformMovesWhatIsDrawn) {
    ASSERT_EQ(SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0), d9::D3D_OK);
    Ax::Buffer* left = MakeVertexBuffer(QuadVertices(-1, -1, 0, 1, kRed));
    const float moveRight[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};  // row vectors: x + 1
    ASSERT_EQ(legacy->SetWorldTransform(moveRight), d9::D3D_OK);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(left));
    EXPECT_EQ(PixelAt(target, 8, 16), kBlack);
    EXPECT_EQ(PixelAt(target, 24, 16), kRed);
}

TEST_F(Legacy, AStageTextureModulatesTheVertexColour) {
    ASSERT_EQ(SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0), d9::D3D_OK);
    orv::test::Picture green;
    green.width = green.height = 4;
    green.argb.assign(16, kGreen);
    const orv::test::ScratchFolder scratch;  // goes with the file when the test ends, passed or failed
    const std::string path = scratch.File("green.png");
    ASSERT_TRUE(orv::test::WriteBytes(path, orv::test::PngFile(green)));
    auto* assets = GetExtensionAs<Axe::AssetFactory>(factory);
    Ax::Texture* texture = assets->LoadTextureFromFile(path.c_str(), kResourceTexture2D, kFileOwnFormat, 1, 0, nullptr);
    ASSERT_NE(texture, nullptr);
    resources.emplace_back(texture);

    std::vector<EngineVertex> quad = QuadVertices(-1, -1, 1, 1, kWhite);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[static_cast<std::size_t>(i)].TexCoord(0)[0] = uv[i][0];
        quad[static_cast<std::size_t>(i)].TexCoord(0)[1] = uv[i][1];
    }
    Ax::Buffer* vertices = MakeVertexBuffer(quad);
    ASSERT_EQ(legacy->SetTexture(0, texture), d9::D3D_OK);
    ASSERT_NO_FATAL_FAILURE(DrawFrame(vertices));
    EXPECT_EQ(PixelAt(target, 16, 16), kGreen);
    SaveScreenshot(target, "d3d9_backend_textured.png");
}

}  // namespace
}  // namespace orv::render::d3d9::test
