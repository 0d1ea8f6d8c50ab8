/*
 * Builds what the device tests share and takes it down again. SetUp makes a device and its
 * context, the helpers create shaders, buffers and render targets through that pair, and Keep puts
 * the new objects on one list that TearDown releases, so a test must not release what a helper
 * hands back. Drawing tests bind a target, the shaders and a vertex buffer in any order before
 * they draw. Pixels then copies the texture to memory the CPU can read, and Save writes those
 * words to an image file.
 */
#include "tests/platform/d3d11/d3d11_fixture.h"

#include <cstring>

#include "platform/gdi/surface.h"
#include "platform/win/classes/window_class.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/windows/window.h"
#include "tests/support/builders/shader_fixtures.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::d3d11::tests {

win::HWND MakeTestWindow(int width, int height) {
    // The class name can be registered just once per process, so the result sits in a static that
    // is set on the first call. If that registration fails, later calls return null as well
    // without trying again.
    static const bool registered = [] {
        win::WNDCLASS wc{};
        wc.lpfnWndProc = win::DefWindowProc;
        wc.lpszClassName = "OrvD3d11TestWindow";
        return win::RegisterClass(&wc) != 0;
    }();
    if (!registered) return nullptr;
    // A popup style without border or caption leaves no frame around the client area, so the width
    // and height passed here are also the client size.
    return win::CreateWindowEx(0, "OrvD3d11TestWindow", "d3d11", win::WS_POPUP | win::WS_VISIBLE, 10, 20, width, height,
                               nullptr, nullptr, nullptr, nullptr);
}

void D3D11Test::SetUp() {
    // The switches are shared by the whole process, so values left by an earlier test could
    // otherwise change how this device is created.
    ResetDXGITestSwitches();
    std::uint32_t level = 0;
    ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &device_,
                                &level, &context_),
              S_OK);
    ASSERT_EQ(level, D3D_FEATURE_LEVEL_11_0);
}

// Releases in dependency order: the context's bindings, the kept objects, the context, the device,
// and the windows last. The null checks matter because the test framework still calls this after
// SetUp has failed.
void D3D11Test::TearDown() {
    if (context_) context_->ClearState();
    // Newest first, so that a view goes before the texture it was made from.
    for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) (*it)->Release();
    kept_.clear();
    if (context_) context_->Release();
    if (device_) device_->Release();
    for (win::HWND window : windows_) win::DestroyWindow(window);
    ResetDXGITestSwitches();
}

void D3D11Test::UseColourShaders(bool scaled) {
    const std::vector<std::uint8_t> vs = WriteShaderBytecode(test::ColourVertexShader(scaled));
    const std::vector<std::uint8_t> ps = WriteShaderBytecode(test::ColourPixelShader());
    VertexShader11* vertex = nullptr;
    PixelShader11* pixel = nullptr;
    InputLayout11* layout = nullptr;
    ASSERT_EQ(device_->CreateVertexShader(vs.data(), vs.size(), nullptr, &vertex), S_OK);
    ASSERT_EQ(device_->CreatePixelShader(ps.data(), ps.size(), nullptr, &pixel), S_OK);
    // The offsets must match ColourVertex: position takes bytes 0 to 11, and the append value
    // places the colour right behind it at byte 12, for 28 bytes per vertex.
    const InputElementDesc11 elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
        {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, D3D11_APPEND_ALIGNED_ELEMENT, D3D11_INPUT_PER_VERTEX_DATA, 0}};
    // The layout is created against the vertex shader's own bytecode, because its elements are
    // matched with the inputs that shader declares.
    ASSERT_EQ(device_->CreateInputLayout(elements, 2, vs.data(), vs.size(), &layout), S_OK);
    context_->VSSetShader(Keep(vertex));
    context_->PSSetShader(Keep(pixel));
    context_->IASetInputLayout(Keep(layout));
    context_->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
}

Buffer11* D3D11Test::VertexBuffer(const std::vector<ColourVertex>& vertices, std::uint32_t usage) {
    BufferDesc11 desc;
    desc.ByteWidth = static_cast<std::uint32_t>(vertices.size() * sizeof(ColourVertex));
    desc.Usage = usage;
    desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
    // A dynamic buffer is refused later maps for writing unless it was created with CPU write
    // access; a default buffer takes no CPU access.
    desc.CPUAccessFlags = usage == D3D11_USAGE_DYNAMIC ? D3D11_CPU_ACCESS_WRITE : 0;
    const SubresourceData11 data{vertices.data(), 0, 0};
    Buffer11* buffer = nullptr;
    EXPECT_EQ(device_->CreateBuffer(&desc, &data, &buffer), S_OK);
    return Keep(buffer);
}

RenderTargetView11* D3D11Test::BindTarget(std::uint32_t width, std::uint32_t height, Texture11** texture) {
    Texture2DDesc11 desc;
    desc.Width = width;
    desc.Height = height;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    Texture11* made = nullptr;
    RenderTargetView11* view = nullptr;
    EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &made), S_OK);
    EXPECT_EQ(device_->CreateRenderTargetView(made, nullptr, &view), S_OK);
    context_->OMSetRenderTargets(1, &view, nullptr);
    const Viewport11 viewport{0, 0, static_cast<float>(width), static_cast<float>(height), 0, 1};
    context_->RSSetViewports(1, &viewport);
    // The caller's pointer is borrowed: the fixture keeps the reference and drops it in TearDown.
    if (texture) *texture = made;
    Keep(made);
    return Keep(view);
}

std::vector<std::uint32_t> D3D11Test::Pixels(Texture11* texture) {
    Texture2DDesc11 desc;
    texture->GetDesc(&desc);
    // Size and format stay as they are, since a copy between different sizes is refused. The bind
    // flags must go, because a staging texture with bindings cannot be created.
    desc.MipLevels = 1;
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    desc.MiscFlags = 0;
    Texture11* staging = nullptr;
    std::vector<std::uint32_t> pixels;
    if (device_->CreateTexture2D(&desc, nullptr, &staging) != S_OK) return pixels;
    MappedSubresource11 mapped;
    if (context_->CopyResource(staging, texture) == S_OK &&
        context_->Map(staging, 0, D3D11_MAP_READ, 0, &mapped) == S_OK) {
        for (std::uint32_t y = 0; y < desc.Height; ++y)
            for (std::uint32_t x = 0; x < desc.Width; ++x) {
                // Rows are stepped by the mapped pitch, which may be larger than 4 * width.
                const auto* p = static_cast<const std::uint8_t*>(mapped.pData) + y * mapped.RowPitch + 4 * x;
                // Memory holds R, G, B, A bytes and the result wants alpha on top: 10, 20, 30, 40
                // becomes 0x280A141E.
                pixels.push_back(std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 |
                                 p[2]);
            }
        context_->Unmap(staging, 0);
    }
    staging->Release();
    return pixels;
}

void D3D11Test::Save(Texture11* texture, const std::string& name) {
    Texture2DDesc11 desc;
    texture->GetDesc(&desc);
    win::Surface surface(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
    surface.pixels = Pixels(texture);
    EXPECT_TRUE(test::WriteSurfacePng(surface, test::ScreenshotPath(name)));
}

}  // namespace orv::platform::d3d11::tests
