// Swap chains and Present: the frame reaches the client area of the chain's window, read back only
// when someone looks; each extra chain presents to its own window; nothing to present to answers
// D3DERR_INVALIDCALL.
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window.h"
#include "tests/platform/d3d9/device/device_fixture.h"
#include "tests/support/surface_png.h"

namespace orv::platform::d3d9::tests {
namespace {

using PresentTest = DeviceTest;

std::uint32_t WindowPixel(win::HWND window, int x, int y) {
    std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(window);
    if (surface == nullptr || x >= surface->width || y >= surface->height) return 0xDEADBEEF;
    return surface->At(x, y) & 0xFFFFFF;
}

TEST_F(PresentTest, PresentPutsTheFrameOnTheWindowsClientArea) {
    win::HWND window = MakeTestWindow(48, 32);
    ASSERT_NE(window, nullptr);
    windows_.push_back(window);
    PresentParameters9 p = WindowedParameters(0, 0, window);
    Device9* device = nullptr;
    ASSERT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    ASSERT_EQ(p.BackBufferWidth, 48u);
    ASSERT_EQ(p.BackBufferHeight, 32u);
    SwapChain9* chain = nullptr;
    ASSERT_EQ(device->GetSwapChain(0, &chain), D3D_OK);

    // Two presents before anyone looks: the window shows the second.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 255, 0, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 160), 1.0f, 0), D3D_OK);
    const Rect9 band = {8, 8, 40, 24};
    ASSERT_EQ(device->Clear(1, &band, D3DCLEAR_TARGET, Argb(255, 255, 200, 0), 1.0f, 0), D3D_OK);
    ASSERT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    // What is drawn after Present stays in the back buffer until the next one.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 255, 0), 1.0f, 0), D3D_OK);
    EXPECT_EQ(WindowPixel(window, 2, 2), 0x0000A0u);
    EXPECT_EQ(WindowPixel(window, 20, 16), 0xFFC800u);
    EXPECT_EQ(WindowPixel(window, 47, 31), 0x0000A0u);
    std::shared_ptr<const win::Surface> surface = win::GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(orv::test::WriteSurfacePng(*surface, orv::test::ScreenshotPath("d3d9_present_window.png")));

    // An extra chain presents into its own window; the first window keeps its frame.
    win::HWND second = MakeTestWindow(40, 30);
    windows_.push_back(second);
    PresentParameters9 extra = WindowedParameters(0, 0, second);
    SwapChain9* other = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&extra, &other), D3D_OK);
    Surface9* otherBack = nullptr;
    ASSERT_EQ(other->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &otherBack), D3D_OK);
    Surface9* none = nullptr;
    EXPECT_EQ(other->GetBackBuffer(1, D3DBACKBUFFER_TYPE_MONO, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);
    ASSERT_EQ(device->SetRenderTarget(0, otherBack), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 200, 200), 1.0f, 0), D3D_OK);
    ASSERT_EQ(other->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
    EXPECT_EQ(WindowPixel(second, 39, 29), 0x00C8C8u);
    EXPECT_EQ(WindowPixel(window, 2, 2), 0x0000A0u);

    // A chain whose window is gone, and a device without any window, have nowhere to present.
    win::DestroyWindow(second);
    EXPECT_EQ(other->Present(nullptr, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    otherBack->Release();
    EXPECT_EQ(other->Release(), 0u);
    SwapChain9* windowless = nullptr;
    ASSERT_EQ(device_->GetSwapChain(0, &windowless), D3D_OK);
    EXPECT_EQ(windowless->Present(nullptr, nullptr, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    windowless->Release();
    chain->Release();
    EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
