// Textures on the device: a quad drawn with a loaded texture shows its pixels, moved by the
// texture matrix, and a loaded texture keeps its device texture and pixels across a device reset.
#include <cstring>
#include <memory>
#include <vector>

#include "gen/commands/textures.h"
#include "geometry/textures/texture_records.h"
#include "platform/d3d9/device9.h"
#include "platform/d3d9/types/render_states.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/device_lifecycle.h"
#include "render/facade/device/facade_api.h"
#include "render/interfaces/extensions.h"
#include "render/math/matrix_ops.h"
#include "tests/geometry/geometry_fixture.h"
#include "tests/render/d3d9/backend_fixture.h"

namespace orv::geometry::test {
namespace {

namespace d9 = platform::d3d9;
namespace Ax = render::Ax;
namespace Axe = render::Axe;
using render::d3d9::test::kBlue;
using render::d3d9::test::kGreen;
using render::d3d9::test::kRed;
using render::d3d9::test::kWhite;
using render::d3d9::test::PixelAt;

// Renders loaded textures through the legacy pipeline and compares single pixels of the result.
// WriteQuarters makes the picture, the load command turns it into a record, DrawQuad draws that
// record into a fresh render target, and Quarters samples the target. The fixture owns the targets
// until TearDown, so a test may keep several and compare them. DrawQuad sets the state it depends
// on at each call, which lets it run again after a device reset.
constexpr int kSize = 32;

class TextureDrawTest : public GeometryTest {
 protected:
    // An 8 x 8 picture in four flat quarters: red, green on top; blue, white below.
    std::string WriteQuarters(const char* name) {
        // Each quarter is one 4 x 4 block of texels, so block compression has a single flat colour
        // to store per block and the samples can be compared exactly.
        orv::test::Picture picture = Flat(8, 8, kRed);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                picture.argb[static_cast<std::size_t>(y * 8 + x)] =
                    y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite);
        return WritePng(name, picture);
    }

    // Draws a full-target quad, texture coordinates 0 to 1, with the record's texture (and its matrix
    // when in force) into a new 32 x 32 target cleared to black, and leaves a screenshot.
    Ax::Texture* DrawQuad(const TextureRecord& record, const char* screenshot) {
        render::facade::IMosk3DDevice9* facadeDevice = render::facade::Facade().device;
        EXPECT_NE(facadeDevice, nullptr);
        // The ASSERT macros of GoogleTest return without a value and cannot be used in a function
        // that returns a pointer. A failed expectation is therefore followed by a plain check, and
        // the caller asserts on the nullptr.
        if (facadeDevice == nullptr) return nullptr;
        Ax::RenderDevice& device = *facadeDevice->device;
        auto* legacy = render::GetExtensionAs<Axe::LegacyPipeline>(device);
        EXPECT_NE(legacy, nullptr);
        if (legacy == nullptr) return nullptr;

        render::TextureDescription description;
        description.width = kSize;
        description.height = kSize;
        description.format = 1;
        description.mipLevels = 1;
        description.kind = render::kResourceRenderTarget;
        Ax::Texture* target = device.CreateTexture(description);
        EXPECT_NE(target, nullptr);
        if (target == nullptr) return nullptr;
        // Ownership passes to the fixture at once, so the early returns and the caller never have
        // to free the target.
        resources_.emplace_back(target);
        EXPECT_TRUE(device.SetRenderTarget(0, target->GetRenderTargetView()));
        // There is no depth buffer to test against, which is why Z testing is switched off below
        // as well.
        device.SetDepthStencilView(nullptr);
        device.SetViewport({0, 0, kSize, kSize, 0.0f, 1.0f});

        // With all three transforms at identity the vertex positions are already clip coordinates,
        // so a quad from -1 to 1 covers the whole target.
        render::Matrix4x4 identity;
        render::Mat4Identity(identity);
        legacy->SetWorldTransform(identity.m);
        legacy->SetViewTransform(identity.m);
        legacy->SetProjectionTransform(identity.m);
        EXPECT_EQ(render::d3d9::SetRenderStateD3D9(d9::D3DRS_LIGHTING, 0), d9::D3D_OK);
        EXPECT_EQ(render::d3d9::SetRenderStateD3D9(d9::D3DRS_ZENABLE, 0), d9::D3D_OK);
        EXPECT_NE(record.image->deviceTexture, nullptr);
        legacy->SetTexture(0, record.image->deviceTexture->texture);
        const bool matrix = (record.mapping.mappingFlags & kMappingMatrixInForce) != 0;
        // Set in both cases: the 0 also clears what an earlier draw with a matrix may have left on
        // the stage. COUNT2 passes on two transformed coordinates.
        EXPECT_EQ(render::d3d9::SetTextureStageStateD3D9(0, d9::D3DTSS_TEXTURETRANSFORMFLAGS,
                                                         matrix ? static_cast<std::uint32_t>(d9::D3DTTFF_COUNT2) : 0u),
                  d9::D3D_OK);
        if (matrix) legacy->SetTextureTransform(0, record.matrix.m);

        // White vertices with lighting off, so that the pixels carry the colours of the texture
        // alone.
        std::vector<render::EngineVertex> vertices = render::d3d9::test::QuadVertices(-1, -1, 1, 1, kWhite);
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // top left, clockwise
        // The 8 bytes are the two floats u and v. The rows of uv must follow the corner order of
        // QuadVertices.
        for (int i = 0; i < 4; ++i) std::memcpy(vertices[static_cast<std::size_t>(i)].TexCoord(0), uv[i], 8);
        const std::vector<std::uint16_t> indices = render::d3d9::test::QuadIndices();
        render::DrawFromMemoryRecord draw;
        draw.vertexCount = 4;
        draw.indexCount = 6;
        draw.vertexStride = render::kEngineVertexSize;
        draw.indexSize = 2;
        draw.vertices = vertices.data();
        draw.indices = indices.data();
        // Black is none of the four colours, so a quarter the quad failed to cover cannot pass for
        // a drawn one.
        EXPECT_TRUE(legacy->Clear(render::kClearTarget, 0xFF000000, 1.0f, 0));
        EXPECT_TRUE(legacy->BeginScene());
        device.SetPrimitiveTopology(render::facade::kTopologyTriangleList);
        EXPECT_EQ(device.DrawIndexedFromMemory(draw), d9::D3D_OK);
        legacy->EndScene();
        // Unbinds the texture so the stage does not go on referring to it after the test kills it.
        legacy->SetTexture(0, nullptr);
        render::d3d9::test::SaveScreenshot(target, screenshot);
        return target;
    }

    // The four quarters' centres.
    static std::vector<std::uint32_t> Quarters(Ax::Texture* target) {
        // A quarter is 16 pixels wide, so its centre lies 8 pixels, or 2 texels, from the nearest
        // edge, out of reach of filtering between neighbours. The order is top left, top right,
        // bottom left, bottom right.
        return {PixelAt(target, 8, 8), PixelAt(target, 24, 8), PixelAt(target, 8, 24), PixelAt(target, 24, 24)};
    }

    void TearDown() override {
        // The targets are released first, while what the base fixture set up is still there.
        resources_.clear();
        GeometryTest::TearDown();
    }

 private:
    std::vector<std::unique_ptr<Ax::Object>> resources_;
};

TEST_F(TextureDrawTest, ATexturedQuadShowsTheFileAndFollowsTheTextureMatrix) {
    const std::uintptr_t texture = cmd::LoadTexture(WriteQuarters("quarters.png").c_str(), 0);
    ASSERT_NE(texture, 0u);
    TextureRecord& record = *reinterpret_cast<TextureHandle*>(texture)->record;
    Ax::Texture* plain = DrawQuad(record, "geometry_textured_quad.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Quarters(plain), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));

    // Half a repeat to the right: the texture wraps, so the quarters swap sides.
    cmd::PositionTexture(texture, 0.5f, 0.0f);
    // The matrix subtracts the position: pixel 8 has u of about 0.27, which becomes -0.23 and
    // wraps to 0.77, in the right half of the picture. The top left sample therefore turns from
    // red to green.
    Ax::Texture* moved = DrawQuad(record, "geometry_textured_quad_moved.png");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(Quarters(moved), (std::vector<std::uint32_t>{kGreen, kRed, kWhite, kBlue}));
}

TEST_F(TextureDrawTest, ALoadedTextureSurvivesADeviceReset) {
    const std::uintptr_t texture = cmd::LoadTexture(WriteQuarters("kept.png").c_str(), 0);
    ASSERT_NE(texture, 0u);
    TextureImage* image = reinterpret_cast<TextureHandle*>(texture)->record->image;
    const render::facade::IMosk3DBaseTexture9* before = image->deviceTexture;
    ASSERT_NE(before, nullptr);

    render::d3d9::GetNativeDirect3DDevice9()->SimulateDeviceLoss(1);
    // The order of the two calls matters: the first still reports the device as lost, and the
    // second brings it back.
    EXPECT_FALSE(render::facade::EnsureDeviceReady(nullptr));
    EXPECT_TRUE(render::facade::EnsureDeviceReady(nullptr));
    ASSERT_NE(render::facade::Facade().device, nullptr);

    // The managed texture stays as it was, pixels and all, and is shared on as before.
    EXPECT_EQ(image->deviceTexture, before);
    Ax::Texture* target = DrawQuad(*reinterpret_cast<TextureHandle*>(texture)->record, "geometry_after_reset.png");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(Quarters(target), (std::vector<std::uint32_t>{kRed, kGreen, kBlue, kWhite}));
    // Loading the same path once more must find the image already there, which shows that the
    // reset left the sharing list intact as well.
    const std::uintptr_t again = cmd::LoadTexture((folder + "/kept.png").c_str(), 0);
    EXPECT_EQ(reinterpret_cast<TextureHandle*>(again)->record->image, image);
}

}  // namespace
}  // namespace orv::geometry::test
