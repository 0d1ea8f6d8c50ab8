/*
 * Builds and takes down the device that each Direct3D 9 back-end test runs on, and supplies the
 * buffers, targets and pixel reads the tests share. A test calls MakeDevice first, since the Make
 * helpers for targets and buffers dereference the device. What those helpers create goes into the
 * fixture's resources list, while CreateRenderTarget leaves ownership with its caller. Reading
 * back goes past the render interface, to the GL texture behind the back-end's own texture class.
 * TearDown releases everything in reverse order of dependence and checks that the process-wide
 * native state is empty.
 */
#include "tests/render/d3d9/backend_fixture.h"

#include <cstring>

#include "platform/d3d9/direct3d9.h"
#include "platform/dll/built_in_modules.h"
#include "platform/gfx/context.h"
#include "render/d3d9/device/texture9.h"
#include "render/d3d9/native/native_state.h"
#include "render/interfaces/map_flags.h"
#include "tests/support/screen/surface_png.h"

namespace orv::render::d3d9::test {

void ResetSwitches() {
    platform::dll::ClearBuiltInModuleSwitches();
    platform::d3d9::ResetTestSwitches();
}

// The switches are reset here as well as in TearDown, so a test does not depend on what ran before
// it. The static flag limits the renderer line to one attempt per process, and a context that
// fails to open only leaves the line out.
void BackendTest::SetUp() {
    ResetSwitches();
    static bool printed = false;
    if (!printed) {
        printed = true;
        if (platform::gfx::OpenContext()) std::printf("GL renderer: %s\n", platform::gfx::RendererName().c_str());
    }
}

// The order matters: resources go while their device still exists, and the device goes before the
// factory that made it. The device is null when a test never called MakeDevice.
void BackendTest::TearDown() {
    resources.clear();
    if (device) device->Destroy();
    device.reset();
    factory.Shutdown();
    ResetSwitches();
    // Nothing of the process-wide native state may outlive the factory.
    EXPECT_EQ(Native().device, nullptr);
    EXPECT_EQ(Native().direct3D, nullptr);
    EXPECT_EQ(Native().d3dxLibrary, nullptr);
    EXPECT_EQ(Native().d3d9Library, nullptr);
    // Put back to 0 rather than checked, so a test may choose another adapter without affecting
    // the next one.
    Native().adapter = 0;
}

DeviceParameters BackendTest::WindowedParameters(std::uint32_t width, std::uint32_t height) const {
    DeviceParameters parameters;
    parameters.modes = {{width, height, 0, kFormatX8R8G8B8}};
    return parameters;
}

// A failed assertion returns from this method only, so a test that must stop there wraps the call
// in ASSERT_NO_FATAL_FAILURE.
void BackendTest::MakeDevice(std::uint32_t width, std::uint32_t height) {
    ASSERT_TRUE(factory.Initialize());
    device.reset(factory.CreateDevice());
    DeviceParameters parameters = WindowedParameters(width, height);
    ASSERT_TRUE(device->Create(parameters));
}

Ax::Texture* CreateRenderTarget(Ax::RenderDevice& device, std::uint32_t width, std::uint32_t height,
                                std::int32_t format) {
    TextureDescription description;
    description.width = width;
    description.height = height;
    description.format = format;
    description.mipLevels = 1;
    description.kind = kResourceRenderTarget;
    Ax::Texture* texture = device.CreateTexture(description);
    EXPECT_NE(texture, nullptr);
    return texture;
}

// Stored in resources before it is bound, so the texture is freed at TearDown even if binding
// fails.
Ax::Texture* BackendTest::MakeTarget(std::uint32_t width, std::uint32_t height, std::int32_t format) {
    Ax::Texture* texture = CreateRenderTarget(*device, width, height, format);
    if (texture == nullptr) return nullptr;
    resources.emplace_back(texture);
    EXPECT_TRUE(device->SetRenderTarget(0, texture->GetRenderTargetView()));
    return texture;
}

namespace {

Ax::Buffer* MakeBuffer(Ax::RenderDevice& device, std::vector<std::unique_ptr<Ax::Object>>& resources,
                       std::uint32_t bind, const void* data, std::uint32_t count, std::uint32_t size,
                       std::uint32_t usage) {
    BufferDescription description;
    description.bindFlags = bind;
    description.elementCount = count;
    description.elementSize = size;
    description.usage = usage;
    Ax::Buffer* buffer = device.CreateBuffer(description);
    EXPECT_NE(buffer, nullptr);
    if (buffer == nullptr) return nullptr;
    resources.emplace_back(buffer);
    void* memory = nullptr;
    // A dynamic buffer is mapped with discard, which gives up its old contents; that loses nothing
    // here, as the whole buffer is written.
    const std::uint32_t flags = usage == kUsageDynamic ? (kMapWrite | kMapWriteDiscard) : kMapWrite;
    EXPECT_EQ(buffer->Map(flags, 0, 0, &memory), kMapped);
    if (memory) std::memcpy(memory, data, std::size_t{count} * size);
    buffer->Unmap();
    return buffer;
}

}  // namespace

Ax::Buffer* BackendTest::MakeVertexBuffer(const std::vector<EngineVertex>& vertices, std::uint32_t usage) {
    // The vector's bytes are copied as they stand, so kEngineVertexSize has to equal
    // sizeof(EngineVertex).
    return MakeBuffer(*device, resources, kBindVertexBuffer, vertices.data(),
                      static_cast<std::uint32_t>(vertices.size()), kEngineVertexSize, usage);
}

Ax::Buffer* BackendTest::MakeIndexBuffer(const std::vector<std::uint16_t>& indices, std::uint32_t usage) {
    return MakeBuffer(*device, resources, kBindIndexBuffer, indices.data(), static_cast<std::uint32_t>(indices.size()),
                      2, usage);
}

// y points up, so y1 is the top edge: (-1, -1) to (1, 1) gives (-1, 1), (1, 1), (1, -1), (-1, -1).
// QuadIndices relies on this order. Fields not set below stay zero.
std::vector<EngineVertex> QuadVertices(float x0, float y0, float x1, float y1, std::uint32_t colour, float z) {
    std::vector<EngineVertex> vertices(4);
    const float corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};  // top left, clockwise
    for (int i = 0; i < 4; ++i) {
        EngineVertex& v = vertices[static_cast<std::size_t>(i)];
        std::memset(&v, 0, sizeof v);
        v.position[0] = corners[i][0];
        v.position[1] = corners[i][1];
        v.position[2] = z;
        v.normal[2] = -1.0f;
        v.diffuse = colour;
        v.specular = 0xFF000000;
    }
    return vertices;
}

// Top left, top right, bottom right, then top left, bottom right, bottom left: both triangles are
// clockwise and share the diagonal.
std::vector<std::uint16_t> QuadIndices() { return {0, 1, 2, 0, 2, 3}; }

namespace {

// Null for a texture of another class or one without a native texture. The result is borrowed and
// must not outlive the texture passed in.
const platform::gfx::Texture* GlTextureOf(Ax::Texture* texture) {
    auto* own = dynamic_cast<Kx::Texture9*>(texture);
    if (own == nullptr || own->NativeTexture() == nullptr) return nullptr;
    return own->NativeTexture()->texture();
}

}  // namespace

// Any failure gives 0xDEADBEEF, which differs from the fixture's named colours, so a comparison
// with one of them fails. On a little-endian machine the bytes 00 00 FF FF read as 0xFFFF0000,
// opaque red.
std::uint32_t PixelAt(Ax::Texture* texture, int x, int y) {
    const platform::gfx::Texture* gl = GlTextureOf(texture);
    if (gl == nullptr) return 0xDEADBEEF;
    platform::gfx::TextureRegion region{0, 0, x, y, 0, 1, 1, 1};
    std::vector<std::uint8_t> bytes;
    if (!gl->Read(region, &bytes) || bytes.size() < 4) return 0xDEADBEEF;
    std::uint32_t pixel;
    std::memcpy(&pixel, bytes.data(), 4);  // bytes B, G, R, A
    return pixel;
}

// Failures are silent, so a missing picture does not fail a test. The copy takes four bytes a
// pixel, so the texture must read back in a four-byte format.
void SaveScreenshot(Ax::Texture* texture, const char* name) {
    const platform::gfx::Texture* gl = GlTextureOf(texture);
    if (gl == nullptr) return;
    std::vector<std::uint8_t> bytes;
    if (!gl->Read(gl->WholeLevel(0), &bytes)) return;
    platform::win::Surface surface(gl->LevelWidth(0), gl->LevelHeight(0));
    std::memcpy(surface.pixels.data(), bytes.data(), surface.pixels.size() * 4);
    orv::test::WriteSurfacePng(surface, orv::test::ScreenshotPath(name));
}

}  // namespace orv::render::d3d9::test
