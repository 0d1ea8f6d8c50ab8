// Swap chains and Present: the frame reaches the client area of the chain's window, read back only
// when someone looks; each extra chain presents to its own window; nothing to present to answers
// D3DERR_INVALIDCALL. Chains that swap their buffers at Present keep one back buffer surface that
// draws into the new back buffer, never into a frame on a window; a copying chain keeps its back
// buffer's contents.
#include "platform/win/painting/painting.h"
#include "platform/win/windows/window.h"
#include "tests/platform/d3d9/device/device_fixture.h"
#include "tests/support/screen/surface_png.h"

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

// A device on a window of its own with the swap effect, and its chain.
struct PresentingDevice {
    Device9* device = nullptr;
    SwapChain9* chain = nullptr;
    win::HWND window = nullptr;
    PresentingDevice(Direct3D9& direct3d, std::vector<win::HWND>& windows, D3DSWAPEFFECT effect) {
        window = MakeTestWindow(48, 32);
        if (window == nullptr) return;
        windows.push_back(window);
        PresentParameters9 p = WindowedParameters(0, 0, window);
        p.SwapEffect = effect;
        if (direct3d.CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device) !=
            D3D_OK) {
            device = nullptr;
            return;
        }
        device->GetSwapChain(0, &chain);
    }
    ~PresentingDevice() {
        if (chain != nullptr) chain->Release();
        if (device != nullptr) device->Release();
    }
    HRESULT Present() { return chain->Present(nullptr, nullptr, nullptr, nullptr, 0); }
};

// The colour of one pixel of a surface, through a lock.
std::uint32_t SurfacePixel(Surface9& surface, int x, int y) {
    LockedRect9 locked{};
    const Rect9 one = {x, y, x + 1, y + 1};
    if (surface.LockRect(&locked, &one, D3DLOCK_READONLY) != D3D_OK) return 0xDEADBEEF;
    const std::uint32_t pixel = *static_cast<const std::uint32_t*>(locked.pBits) & 0xFFFFFF;
    surface.UnlockRect();
    return pixel;
}

TEST_F(PresentTest, FramesInTurnShowWhatWasDrawnAndLaterDrawsGoToTheBackBuffer) {
    // Each frame is drawn, presented, drawn over before anyone looks at the window, and looked at
    // through the window and through the back buffer surface taken before the first frame. A chain
    // that swaps its buffers must draw the later clear into its new back buffer, not into the
    // frame it just gave the window; one surface reaches whichever texture is the back buffer.
    for (D3DSWAPEFFECT effect : {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY}) {
        SCOPED_TRACE(effect);
        PresentingDevice d(*direct3d_, windows_, effect);
        ASSERT_NE(d.chain, nullptr);
        Surface9* back = nullptr;
        ASSERT_EQ(d.chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        constexpr std::uint32_t kFrames[] = {0xFF0000, 0x0000A0, 0x00C8C8, 0xFFC800, 0x800080};
        for (std::uint32_t colour : kFrames) {
            ASSERT_EQ(d.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000 | colour, 1.0f, 0), D3D_OK);
            ASSERT_EQ(d.Present(), D3D_OK);
            const Rect9 band = {0, 8, 48, 16};
            ASSERT_EQ(d.device->Clear(1, &band, D3DCLEAR_TARGET, Argb(255, 0, 255, 0), 1.0f, 0), D3D_OK);
            EXPECT_EQ(WindowPixel(d.window, 2, 2), colour);
            EXPECT_EQ(WindowPixel(d.window, 20, 10), colour);
            Surface9* now = nullptr;
            ASSERT_EQ(d.chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &now), D3D_OK);
            EXPECT_EQ(now, back);
            now->Release();
            Surface9* target = nullptr;
            ASSERT_EQ(d.device->GetRenderTarget(0, &target), D3D_OK);
            EXPECT_EQ(target, back);
            target->Release();
            EXPECT_EQ(SurfacePixel(*back, 20, 10), 0x00FF00u);
        }
        back->Release();
    }
}

TEST_F(PresentTest, ACopyingChainKeepsItsBackBufferAcrossPresents) {
    // A band more each frame, over what the back buffer holds: every frame shows all the bands so
    // far, which it does only when no Present takes the back buffer's contents away.
    PresentingDevice d(*direct3d_, windows_, D3DSWAPEFFECT_COPY);
    ASSERT_NE(d.chain, nullptr);
    ASSERT_EQ(d.device->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(255, 0, 0, 160), 1.0f, 0), D3D_OK);
    constexpr std::uint32_t kBands[] = {0xFF0000, 0x00C8C8, 0xFFC800, 0x800080};
    for (int i = 0; i < static_cast<int>(std::size(kBands)); ++i) {
        const Rect9 band = {0, 8 * i, 48, 8 * i + 8};
        ASSERT_EQ(d.device->Clear(1, &band, D3DCLEAR_TARGET, 0xFF000000 | kBands[i], 1.0f, 0), D3D_OK);
        ASSERT_EQ(d.Present(), D3D_OK);
        for (int j = 0; j <= i; ++j) EXPECT_EQ(WindowPixel(d.window, 40, 8 * j + 4), kBands[j]) << i << " " << j;
    }
}

}  // namespace
}  // namespace orv::platform::d3d9::tests
