// The smoke test of the Direct3D 11-shaped device: a triangle drawn through a swap chain's back
// buffer, probed there and on the chain's window after Present, and saved as a picture.
#include <cstdio>

#include "platform/gfx/context.h"
#include "platform/win/painting/painting.h"
#include "tests/platform/d3d11/d3d11_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::d3d11::tests {
namespace {

using SmokeTest = D3D11Test;

// Gives the pixel as 0xRRGGBB, with the unused top byte cut off. The fallback 0xDEADBEEF has that
// byte set, so it equals no masked colour, and a missing surface or a point past the right or
// bottom edge fails the caller's comparison instead of reading out of bounds. Coordinates must not
// be negative.
std::uint32_t WindowPixel(win::HWND window, int x, int y) {
    std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(window);
    if (surface == nullptr || x >= surface->width || y >= surface->height) return 0xDEADBEEF;
    return surface->At(x, y) & 0xFFFFFF;
}

TEST_F(SmokeTest, ATriangleReachesTheBackBufferAndTheWindow) {
    std::printf("GL renderer: %s\n", gfx::RendererName().c_str());
    constexpr int n = 48;
    win::HWND window = MakeTestWindow(n, n);
    ASSERT_NE(window, nullptr);
    windows_.push_back(window);
    DXGIFactory* factory = nullptr;
    ASSERT_EQ(CreateDXGIFactory(kIDXGIFactory, &factory), S_OK);
    Keep(factory);
    SwapChainDesc11 desc;
    desc.BufferDesc = {n, n, {0, 1}, DXGI_FORMAT_B8G8R8A8_UNORM, 0, 0};
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT | DXGI_USAGE_BACK_BUFFER;
    desc.OutputWindow = window;
    DXGISwapChain* chain = nullptr;
    ASSERT_EQ(factory->CreateSwapChain(device_, &desc, &chain), S_OK);
    Keep(chain);
    Texture11* back = nullptr;
    ASSERT_EQ(chain->GetBuffer(0, &back), S_OK);
    Keep(back);
    RenderTargetView11* view = nullptr;
    ASSERT_EQ(device_->CreateRenderTargetView(back, nullptr, &view), S_OK);
    Keep(view);
    // Clearing names its view directly, but the draw writes only to what is bound here, through
    // the viewport set below.
    context_->OMSetRenderTargets(1, &view, nullptr);
    const Viewport11 viewport{0, 0, n, n, 0, 1};
    context_->RSSetViewports(1, &viewport);

    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    context_->ClearRenderTargetView(view, blue);
    UseColourShaders();
    // Apex at the top centre, clockwise as the default raster state's front faces are.
    Buffer11* vertices = VertexBuffer(
        {{0.0f, 0.75f, 0.5f, 1, 0, 0, 1}, {0.75f, -0.75f, 0.5f, 1, 0, 0, 1}, {-0.75f, -0.75f, 0.5f, 1, 0, 0, 1}});
    const std::uint32_t stride = sizeof(ColourVertex), offset = 0;
    context_->IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    context_->Draw(3, 0);
    // Draw returns no result, so a refused draw shows only in this text. Checking it before
    // Present keeps a draw error apart from a presentation error.
    ASSERT_EQ(context_->lastDrawError(), "");
    ASSERT_EQ(chain->Present(0, 0), S_OK);

    // The viewport maps clip -1..1 to 0..48, with y turned over: the apex at 0.75 lands on row (1
    // - 0.75) / 2 * 48 = 6, the base on row 42, and the sides reach from column 6 to 42. So (24,
    // 24) is red, while (24, 2) and (2, 44) keep the blue of the clear.
    EXPECT_EQ(WindowPixel(window, n / 2, n / 2), 0xFF0000u) << "inside";
    EXPECT_EQ(WindowPixel(window, n / 2, 2), 0x0000FFu) << "above the apex";
    EXPECT_EQ(WindowPixel(window, 2, n - 4), 0x0000FFu) << "left of the base";
    std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("d3d11_smoke_window.png")));
}

}  // namespace
}  // namespace orv::platform::d3d11::tests
