/*
 * Brings up a Direct3D 9 object and a device for each test and takes them down again, checking
 * that the test left no device objects alive. The OpenGL context has to be open before the device
 * is made, and the fixture's own declaration has to be released before the live objects are
 * counted. The drawing helpers share that declaration, which is made on first use. Reading goes
 * through Pixels, which copies a texture level into 32-bit words for both BackBufferAt and Save.
 */
#include "tests/platform/d3d9/device/device_fixture.h"

#include <cstdio>
#include <cstring>

#include "platform/gfx/context.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/windows/window.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::d3d9::tests {

PresentParameters9 WindowedParameters(std::uint32_t width, std::uint32_t height, win::HWND window) {
    PresentParameters9 p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    // In windowed mode this stands for the current display format, so no test depends on a
    // particular one. Fields not set in this function stay zero.
    p.BackBufferFormat = D3DFMT_UNKNOWN;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = 1;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

win::HWND MakeTestWindow(int width, int height) {
    // A class name can be registered only once, so the static runs this on the first call alone. A
    // failure is remembered too: later calls then return null without trying again.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.lpfnWndProc = win::DefWindowProc;
        wc.lpszClassName = "OrvD3d9TestWindow";
        return win::RegisterClass(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // A popup has no frame: its client area is its whole rectangle.
    return win::CreateWindowEx(0, "OrvD3d9TestWindow", "d3d9", win::WS_POPUP | win::WS_VISIBLE, 10, 20, width, height,
                               nullptr, nullptr, nullptr, nullptr);
}

// On success the caller owns two references, the texture and its level, and must release both
// before the test ends, or TearDown counts them as left alive.
Surface9* MakeRenderTargetTexture(Device9& device, std::uint32_t size, Texture9** texture) {
    Surface9* level = nullptr;
    // The order matters: *texture is dereferenced only after CreateTexture has succeeded.
    if (device.CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture,
                             nullptr) != D3D_OK ||
        (*texture)->GetSurfaceLevel(0, &level) != D3D_OK) {
        return nullptr;
    }
    return level;
}

// The flag keeps the renderer's name to one line however many suites share this fixture. A context
// that can't be opened is passed over here, since SetUp reports it for each test.
void DeviceTest::SetUpTestSuite() {
    static bool printed = false;
    std::string error;
    if (!printed && gfx::OpenContext(&error)) {
        std::printf("GL renderer: %s\n", gfx::RendererName().c_str());
        printed = true;
    }
}

void DeviceTest::SetUp() {
    std::string error;
    ASSERT_TRUE(gfx::OpenContext(&error)) << error;
    ResetTestSwitches();
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    PresentParameters9 p = WindowedParameters(kSize, kSize);
    ASSERT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &p, &device_),
              D3D_OK);
}

// Runs even when an assertion in SetUp stopped halfway, hence the null checks.
void DeviceTest::TearDown() {
    if (declaration_ != nullptr) declaration_->Release();
    if (device_ != nullptr) {
        const LiveObjectCounts live = device_->LiveObjects();
        EXPECT_EQ(live.total, 0) << "objects left alive by the test";
        // Release returns the references that remain, so anything but 0 means the test still holds
        // one on the device.
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) direct3d_->Release();
    // Windows go after the device, whose swap chains may still present to them.
    for (win::HWND window : windows_) win::DestroyWindow(window);
    ResetTestSwitches();
}

void DeviceTest::UseEngineDeclaration() {
    if (declaration_ == nullptr) {
        ASSERT_EQ(device_->CreateVertexDeclaration(kEngineDeclaration, &declaration_), D3D_OK);
    }
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), D3D_OK);
}

// Only prepares the state, in spite of its name; the triangles come from a later draw such as
// DrawUp.
void DeviceTest::DrawFlat() {
    UseEngineDeclaration();
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
}

// The count should be a multiple of three, as leftover vertices make no triangle: 7 vertices give
// 7 / 3 = 2. Indices are 16 bits wide, so more than 65536 vertices would wrap round to the first
// ones.
HRESULT DeviceTest::DrawUp(const std::vector<EngineVertex>& vertices) {
    std::vector<std::uint16_t> indices(vertices.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint16_t>(i);
    return device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(vertices.size()),
                                           static_cast<std::uint32_t>(vertices.size() / 3), indices.data(),
                                           D3DFMT_INDEX16, vertices.data(), sizeof(EngineVertex));
}

// An empty result means that the surface has no texture or the read failed, so callers compare
// sizes before they index.
std::vector<std::uint32_t> DeviceTest::Pixels(const Surface9& surface) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> words;
    const gfx::Texture* texture = surface.texture();
    if (texture == nullptr || !texture->Read(texture->WholeLevel(surface.level()), &bytes)) return words;
    words.resize(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

Surface9* DeviceTest::backBuffer() const {
    SwapChain9* chain = nullptr;
    if (device_->GetSwapChain(0, &chain) != D3D_OK) return nullptr;
    Surface9* surface = chain->backBuffer();
    // Gives back the reference GetSwapChain took. The surface is handed on without one for the
    // caller to release, as BackBufferAt shows.
    chain->Release();
    return surface;
}

std::uint32_t DeviceTest::BackBufferAt(int x, int y) const {
    const std::vector<std::uint32_t> pixels = Pixels(*backBuffer());
    // Rows are taken as kSize wide: (3, 2) is word 2 * 64 + 3 = 131. Only an index past the last
    // word gives 0xDEADBEEF; an x of 64 would read the next row. Each call reads back the whole
    // surface, so a test of many points does better with Pixels.
    const std::size_t at = static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x);
    return at < pixels.size() ? pixels[at] : 0xDEADBEEF;
}

void DeviceTest::Save(const Surface9& surface, const std::string& name) {
    const std::vector<std::uint32_t> pixels = Pixels(surface);
    win::Surface image(static_cast<int>(surface.desc().Width), static_cast<int>(surface.desc().Height));
    // A failed read gives no pixels, and then no picture is written and no failure is reported.
    if (pixels.size() != image.pixels.size()) return;
    for (std::size_t i = 0; i < pixels.size(); ++i) image.pixels[i] = pixels[i] & 0x00FFFFFFu;
    EXPECT_TRUE(orv::test::WriteSurfacePng(image, orv::test::ScreenshotPath(name)));
}

}  // namespace orv::platform::d3d9::tests
