// The Direct3D 11 back-end's smoke test: a triangle drawn through the render device into a small
// render-target texture, probed and saved as a picture; then the same into the back buffer and on
// to the window through Present.
#include "platform/win/painting/painting.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::render::d3d11::test {
namespace {

// Seven floats with no padding, position then colour, 28 bytes a vertex; sizeof(Vertex) becomes
// the buffer's element size, so adding a field also changes the stride.
struct Vertex {
    float x, y, z, r, g, b, a;
};

class Smoke11 : public Backend11Test {
 protected:
    // The buffer is handed to resources, so callers use the pointer without deleting it. A failed
    // creation is recorded without stopping the test, and the caller then gets null.
    Ax::Buffer* Triangle() {
        // Apex at the top centre, clockwise as front faces are.
        static const Vertex kTriangle[] = {
            {0.0f, 0.75f, 0.5f, 1, 0, 0, 1}, {0.75f, -0.75f, 0.5f, 1, 0, 0, 1}, {-0.75f, -0.75f, 0.5f, 1, 0, 0, 1}};
        BufferDescription description;
        description.bindFlags = kBindVertexBuffer;
        description.elementCount = 3;
        description.elementSize = sizeof(Vertex);
        description.initialData = kTriangle;
        Ax::Buffer* buffer = device->CreateBuffer(description);
        EXPECT_NE(buffer, nullptr);
        if (buffer) resources.emplace_back(buffer);
        return buffer;
    }
};

TEST_F(Smoke11, ATriangleThroughTheDeviceIntoATarget) {
    MakeDevice();
    constexpr int n = 24;
    Ax::Texture* target = MakeTarget(n, n);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->GetRenderTargetView()->Clear(0xFF0000FF));
    UseColourShaders();
    ASSERT_EQ(device->SetVertexBuffer(0, Triangle()), 0);
    device->Draw(3, 0);
    ASSERT_EQ(Device().Context()->lastDrawError(), "");
    const std::vector<std::uint32_t> pixels = Pixels(Device(), target);
    // Asserted before any probe, because the lookup below does no bounds check.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(n * n));
    // Rows run from the top: (12, 1) is index 36. Taken as clip space, the centre of pixel (12,
    // 12) is about (0.04, -0.04), inside the triangle; row 1 lies at y 0.875, above the apex at
    // 0.75; (1, 22) lies at x -0.875, beyond the corner at -0.75.
    auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * n + x)]; };
    EXPECT_EQ(at(n / 2, n / 2), 0xFFFF0000u) << "inside";
    EXPECT_EQ(at(n / 2, 1), 0xFF0000FFu) << "above the apex";
    EXPECT_EQ(at(1, n - 2), 0xFF0000FFu) << "left of the base";
    SaveScreenshot(Device(), target, "d3d11_backend_smoke.png");
}

TEST_F(Smoke11, PresentShowsTheBackBufferOnTheWindow) {
    MakeDevice(20, 16);
    Ax::RenderTargetView* back = Device().BackBufferView();
    ASSERT_NE(back, nullptr);
    std::uint32_t count = 0;
    // No target is set in this test, so the back buffer has to be bound already. The call also
    // fills count, which is why count is checked after it.
    EXPECT_EQ(device->GetRenderTargets(&count)[0], back);
    EXPECT_EQ(count, 1u);
    TextureDescription description;
    back->GetTexture()->GetDesc(description, kDescriptionCreated);
    EXPECT_EQ(description.kind, kResourceRenderTarget);
    EXPECT_EQ(description.width, 20u);
    ASSERT_TRUE(back->Clear(0xFF00FF00));
    UseColourShaders();
    device->SetViewport({0, 0, 20, 16, 0.0f, 1.0f});
    ASSERT_EQ(device->SetVertexBuffer(0, Triangle()), 0);
    device->Draw(3, 0);
    ASSERT_EQ(device->Present(), 0);
    std::shared_ptr<const platform::win::Surface> surface = platform::win::GetWindowSurface(windows[0]);
    ASSERT_NE(surface, nullptr);
    // The mask drops the top byte, so only the colour is compared: red inside the triangle, and
    // the green of the clear near the corner.
    EXPECT_EQ(surface->At(10, 8) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(surface->At(1, 1) & 0xFFFFFF, 0x00FF00u);
    EXPECT_TRUE(orv::test::WriteSurfacePng(*surface, orv::test::ScreenshotPath("d3d11_backend_present.png")));
}

}  // namespace
}  // namespace orv::render::d3d11::test
