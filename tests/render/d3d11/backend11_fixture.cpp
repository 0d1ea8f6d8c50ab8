/*
 * Sets up a Direct3D 11 device on a test window for each test, gives it shaders, a target and
 * vertices to draw with, and reads the drawn pixels back. MakeDevice has to run before the drawing
 * helpers, which all go through the device it creates. What the helpers make is noted in the
 * fixture's lists, and TearDown empties these in an order that frees dependants before the device
 * and the windows after it. The module and DXGI test switches are process-wide, so they are reset
 * both before and after a test.
 */
#include "tests/render/d3d11/backend11_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dll/built_in_modules.h"
#include "platform/gdi/surface.h"
#include "platform/gfx/context.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/windows/window.h"
#include "render/d3d11/resources11.h"
#include "tests/support/builders/shader_fixtures.h"
#include "tests/support/screen/surface_png.h"

namespace orv::render::d3d11::test {
namespace {

namespace win = platform::win;

win::HWND MakeTestWindow(int width, int height) {
    // A window class can be registered only once under a name, so the static runs the registration
    // at the first call and keeps its result for later ones. If it failed, every call returns
    // null.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.lpfnWndProc = win::DefWindowProc;
        wc.lpszClassName = "OrvBackend11TestWindow";
        return win::RegisterClass(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // A popup without a border has a client area as large as the window, so the size asked for is
    // the size drawn to.
    return win::CreateWindowEx(0, "OrvBackend11TestWindow", "d3d11", win::WS_POPUP | win::WS_VISIBLE, 0, 0, width,
                               height, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

void ResetSwitches() {
    platform::dll::ClearBuiltInModuleSwitches();
    native::ResetDXGITestSwitches();
}

void Backend11Test::SetUp() {
    ResetSwitches();
    static bool printed = false;
    if (!printed) {
        // Set before the context is tried, so a context that fails to open is not tried again by
        // each later test.
        printed = true;
        if (platform::gfx::OpenContext()) std::printf("GL renderer: %s\n", platform::gfx::RendererName().c_str());
    }
}

// Objects made by the device go before it, the factory after it, and the windows once nothing
// draws to them. The device is null when a test made none or failed early, hence the check.
void Backend11Test::TearDown() {
    for (native::Unknown11* object : natives) object->Release();
    natives.clear();
    resources.clear();
    if (device) device->Destroy();
    device.reset();
    factory.reset();
    for (win::HWND window : windows) win::DestroyWindow(window);
    ResetSwitches();
}

DeviceParameters Backend11Test::WindowedParameters(std::uint32_t width, std::uint32_t height) {
    win::HWND window = MakeTestWindow(static_cast<int>(width), static_cast<int>(height));
    // Noted at once, so TearDown destroys the window even if creating the device on it fails.
    // Windows for a second device are covered in the same way.
    windows.push_back(window);
    DeviceParameters parameters;
    parameters.window = window;
    parameters.modes.push_back({width, height, 0, 1});
    parameters.multisampleCount = 1;
    return parameters;
}

void Backend11Test::MakeDevice(std::uint32_t width, std::uint32_t height) {
    ASSERT_TRUE(factory->Initialize());
    // The fixture owns the device before Create runs, so TearDown also cleans up after a failed
    // Create.
    device.reset(factory->CreateDevice());
    DeviceParameters parameters = WindowedParameters(width, height);
    ASSERT_TRUE(device->Create(parameters));
}

void Backend11Test::UseColourShaders() {
    native::Device11* native = Device().Native();
    const std::vector<std::uint8_t> vs = native::WriteShaderBytecode(orv::test::ColourVertexShader());
    const std::vector<std::uint8_t> ps = native::WriteShaderBytecode(orv::test::ColourPixelShader());
    native::VertexShader11* vertex = nullptr;
    native::PixelShader11* pixel = nullptr;
    native::InputLayout11* layout = nullptr;
    ASSERT_EQ(native->CreateVertexShader(vs.data(), vs.size(), nullptr, &vertex), native::S_OK);
    ASSERT_EQ(native->CreatePixelShader(ps.data(), ps.size(), nullptr, &pixel), native::S_OK);
    // Three position floats take bytes 0 to 11 and four colour floats are appended at 12, which
    // makes 28 bytes a vertex. Tests that draw with these shaders pass 28 as their element size.
    const native::InputElementDesc11 elements[] = {
        {"POSITION", 0, native::DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, 0, 0},
        {"COLOR", 0, native::DXGI_FORMAT_R32G32B32A32_FLOAT, 0, native::D3D11_APPEND_ALIGNED_ELEMENT, 0, 0}};
    ASSERT_EQ(native->CreateInputLayout(elements, 2, vs.data(), vs.size(), &layout), native::S_OK);
    // The list takes over the reference each creation returned, and TearDown releases it.
    natives.insert(natives.end(), {vertex, pixel, layout});
    Device().Context()->VSSetShader(vertex);
    Device().Context()->PSSetShader(pixel);
    Device().Context()->IASetInputLayout(layout);
    device->SetPrimitiveTopology(native::D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

Ax::Texture* Backend11Test::MakeTarget(std::uint32_t width, std::uint32_t height) {
    TextureDescription description;
    description.width = width;
    description.height = height;
    description.format = 1;
    description.mipLevels = 1;
    description.kind = kResourceRenderTarget;
    Ax::Texture* texture = device->CreateTexture(description);
    EXPECT_NE(texture, nullptr);
    if (texture == nullptr) return nullptr;
    // The fixture owns the texture from here on; the caller gets a plain pointer that it must not
    // delete.
    resources.emplace_back(texture);
    Ax::RenderTargetView* view = texture->GetRenderTargetView();
    device->SetRenderTargets(1, &view);
    device->SetViewport({0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 0.0f, 1.0f});
    return texture;
}

void Backend11Test::UseVertices(const EngineVertex* vertices, std::uint32_t count) {
    BufferDescription description;
    description.bindFlags = kBindVertexBuffer;
    description.elementCount = count;
    description.elementSize = sizeof(EngineVertex);
    description.initialData = vertices;
    Ax::Buffer* buffer = device->CreateBuffer(description);
    ASSERT_NE(buffer, nullptr);
    resources.emplace_back(buffer);
    ASSERT_EQ(device->SetVertexBuffer(0, buffer), 0);
    device->SetPrimitiveTopology(4);
}

::testing::AssertionResult NearRgb(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
    // Compares blue, green and red in turn and leaves alpha out. With tolerance 2, a channel of
    // 0xFD passes against 0xFF, and 0xFC fails because it is 3 away.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((pixel >> shift) & 0xFF);
        const int b = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel 0x%06X, expected 0x%06X", pixel & 0xFFFFFFu, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::uint32_t> Pixels(HxRenderDevice11& device, Ax::Texture* texture) {
    std::vector<std::uint32_t> pixels;
    native::Texture11* source = static_cast<HxTexture11*>(texture)->Native();
    native::Texture2DDesc11 desc;
    source->GetDesc(&desc);
    desc.MipLevels = 1;
    // The CPU cannot map a render target or a default texture, so a staging twin is made. Staging
    // textures may not be bound to the pipeline, which is why the bind and misc flags taken over
    // from the source are cleared.
    desc.Usage = native::D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = native::D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    native::Texture11* staging = nullptr;
    // A failure here, or in the copy or map below, gives an empty list, so callers check the size
    // or index only after a readback they expect to work.
    if (device.Native()->CreateTexture2D(&desc, nullptr, &staging) != native::S_OK) return pixels;
    native::MappedSubresource11 mapped;
    if (device.Context()->CopyResource(staging, source) == native::S_OK &&
        device.Context()->Map(staging, 0, native::D3D11_MAP_READ, 0, &mapped) == native::S_OK) {
        const bool bgra = desc.Format == native::DXGI_FORMAT_B8G8R8A8_UNORM;
        for (std::uint32_t y = 0; y < desc.Height; ++y)
            for (std::uint32_t x = 0; x < desc.Width; ++x) {
                // Rows are stepped by the mapped pitch, which may be larger than 4 * Width.
                const auto* p = static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch + 4 * x;
                const std::uint32_t r = bgra ? p[2] : p[0], b = bgra ? p[0] : p[2];
                // The R8G8B8A8 bytes FF 80 00 80 become 0x80FF8000. For B8G8R8A8 the first and
                // third bytes have already changed places above.
                pixels.push_back(std::uint32_t{p[3]} << 24 | r << 16 | std::uint32_t{p[1]} << 8 | b);
            }
        device.Context()->Unmap(staging, 0);
    }
    staging->Release();
    return pixels;
}

void SaveScreenshot(HxRenderDevice11& device, Ax::Texture* texture, const char* name) {
    TextureDescription description;
    // The created description gives the real size, which has to agree with the number of pixels
    // read back.
    texture->GetDesc(description, kDescriptionCreated);
    win::Surface surface(static_cast<int>(description.width), static_cast<int>(description.height));
    surface.pixels = Pixels(device, texture);
    EXPECT_TRUE(orv::test::WriteSurfacePng(surface, orv::test::ScreenshotPath(name)));
}

}  // namespace orv::render::d3d11::test
