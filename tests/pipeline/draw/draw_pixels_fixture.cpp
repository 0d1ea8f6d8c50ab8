/*
 * Runs the set-up, drawing and pixel reading that the parameterised draw tests share, on whichever
 * back-end the test parameter selects. SetUp creates the two targets and registers the camera,
 * view and callbacks with the draw code, and TearDown withdraws them. A test then calls
 * BeginFrame, DrawMesh for each mesh and EndFrame, and reads the result through Pixel. The view
 * matrix links these steps: BeginFrame refreshes it and the render-matrix callback multiplies by
 * it for drawn entities.
 */
#include "tests/pipeline/draw/draw_pixels_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "geometry/meshes/mesh_data.h"
#include "geometry/meshes/mesh_entity.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/draw_ports.h"
#include "pipeline/draw/draw_state.h"
#include "pipeline/draw/item_lights.h"
#include "render/core/render_state_cache.h"
#include "render/d3d11/render_device11.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/engine_format.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transforms.h"
#include "scene/view/camera_record.h"
#include "scene/view/viewport_record.h"
#include "tests/render/d3d11/backend11_fixture.h"
#include "tests/render/d3d9/backend_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"

namespace orv::pipeline::test {
namespace {

// The callback below receives just the entity, so the view reaches it through this pointer. It is
// dereferenced unchecked, so SetUp must point it at the fixture's view before anything is drawn.
render::Matrix4x4* g_view = nullptr;

void RefreshRenderMatrix(scene::EntityRecord& entity) {
    render::Mat4Multiply(entity.renderMatrix, scene::GetEntWorldMatrix(entity), *g_view);
}

}  // namespace

// GoogleTest accepts only letters, digits and underscores in these suffixes, hence no space in the
// names.
std::string BackEndName(const ::testing::TestParamInfo<std::int32_t>& info) {
    return info.param == 1 ? "Direct3D9" : "Direct3D11";
}

::testing::AssertionResult NearRgb(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
    // Bits 24 to 31 are never compared, so 0xFF404080 and 0x404080 are equally good as the
    // expected colour.
    for (int shift : {16, 8, 0}) {
        const int got = static_cast<int>((pixel >> shift) & 0xFF);
        const int want = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(got - want) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "pixel %08X is not near %06X", pixel, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

void DrawPixels::SetUp() {
    // Goes before ShadingTest::SetUp, because the device picked up after that call must already be
    // the one the parameter asks for.
    render::facade::Facade().launchOptions = static_cast<std::uint32_t>(GetParam());
    ShadingTest::SetUp();
    render::facade::IMosk3DDevice9* facadeDevice = render::facade::Facade().device;
    ASSERT_NE(facadeDevice, nullptr);
    device = facadeDevice->device;
    legacy = facadeDevice->pipeline;
    ASSERT_NE(legacy, nullptr);
    ASSERT_EQ(NativeBackEnd(), Native()) << "the back-end the launch options ask for";
    colour.reset(render::d3d9::test::CreateRenderTarget(*device, 64, 64));
    ASSERT_NE(colour, nullptr);
    render::TextureDescription description;
    description.width = description.height = 64;
    description.format = render::kFormatD24S8;
    description.mipLevels = 1;
    description.kind = render::kResourceDepthStencil;
    depth.reset(device->CreateTexture(description));
    ASSERT_NE(depth, nullptr);

    camera = cmd.GetDefaultCamera(0);
    ASSERT_NE(camera, 0u);
    scene::ViewportRecord* viewport = scene::DefaultViewport();
    ASSERT_NE(viewport, nullptr);
    scene::UpdateViewportProjection(*viewport);
    g_view = &view;
    SetDrawCamera(reinterpret_cast<scene::CameraRecord*>(camera), &view, &viewport->projection);
    DrawPorts ports;
    ports.refreshRenderMatrix = &RefreshRenderMatrix;
    SetDrawPorts(ports);
    savedRenderer = render::core::GetRendererPorts();
    // A copy with one entry replaced, so the other renderer ports keep working as they were.
    render::core::RendererPorts renderer = savedRenderer;
    renderer.lightRenderMatrix = &LightPlacementMatrix;
    render::core::SetRendererPorts(renderer);
    LightTable().fill(nullptr);
    ResetTrianglesRendered();
}

void DrawPixels::TearDown() {
    // GoogleTest runs TearDown even when an assertion ended SetUp early, so the device may still
    // be null.
    if (device != nullptr) {
        device->SetRenderTarget(0, nullptr);
        device->SetDepthStencilView(nullptr);
    }
    // Left to the destructor, the textures would outlive ShadingTest::TearDown; they are also
    // released only after being unbound.
    colour.reset();
    depth.reset();
    SetDrawItem(nullptr, nullptr);
    ForgetTransformEntity();
    SetDrawCamera(nullptr, nullptr, nullptr);
    SetDrawPorts(DrawPorts{});
    render::core::SetRendererPorts(savedRenderer);
    LightTable().fill(nullptr);
    ShadingTest::TearDown();
    // The options are shared state, so a run with 0 would otherwise leave that value behind.
    render::facade::Facade().launchOptions = 1;
}

DrawPixels::Quad DrawPixels::MakeQuad(float x0, float y0, float x1, float y1, float z, std::uint32_t argb,
                                      bool reversed) {
    Quad quad;
    quad.mesh = cmd.MakeMesh(0);
    quad.surface = cmd.MakeSurface(quad.mesh, 0);
    // Top left, top right, bottom right, bottom left. The skinning tests rely on this order when
    // they take vertices 1 and 2 as the right edge.
    const float corners[4][2] = {{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
    // Texture coordinates run from (0, 0) at the top left to (1, 1) at the bottom right. The
    // divisions need x0 and x1, and y0 and y1, to differ.
    for (const auto& c : corners)
        cmd.AddSurfaceVertex(quad.surface, c[0], c[1], z, (c[0] - x0) / (x1 - x0), (y1 - c[1]) / (y1 - y0));
    if (reversed) {
        cmd.AddSurfaceTriangle(quad.surface, 0, 2, 1);
        cmd.AddSurfaceTriangle(quad.surface, 0, 3, 2);
    } else {
        cmd.AddSurfaceTriangle(quad.surface, 0, 1, 2);
        cmd.AddSurfaceTriangle(quad.surface, 0, 2, 3);
    }
    cmd.UpdateSurfaceNormals(quad.surface, 0, 60.0f);
    // The command takes red in the low byte, so red and blue trade places: 0xFF20C040 is passed as
    // 0x40C020, and the alpha 0xFF goes separately.
    cmd.SetSurfaceColor(quad.surface,
                        static_cast<std::int32_t>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16)));
    cmd.SetSurfaceColorAlpha(quad.surface, static_cast<std::int32_t>(argb >> 24));
    cmd.SetSurfaceFullBright(quad.surface, 1);
    return quad;
}

std::string DrawPixels::WriteTwoTonePng(const std::string& name, std::uint32_t left, std::uint32_t right) {
    orv::test::Picture picture;
    picture.width = picture.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.argb.push_back(x < 2 ? left : right);
    const std::string path = folder + "/" + name;
    orv::test::WriteDisk(path, orv::test::PngFile(picture));
    return path;
}

void DrawPixels::BeginFrame(std::uint32_t background) {
    // A failed ASSERT returns from this function alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    ASSERT_TRUE(device->SetRenderTarget(0, colour->GetRenderTargetView()));
    ASSERT_TRUE(device->SetDepthStencilView(depth->GetDepthStencilView()));
    // The Direct3D 9 back-end clears through the device, the other through the views.
    if (Native()) {
        ASSERT_TRUE(legacy->Clear(render::kClearTarget | render::kClearDepth, background, 1.0f, 0));
    } else {
        ASSERT_TRUE(colour->GetRenderTargetView()->Clear(background));
        ASSERT_TRUE(depth->GetDepthStencilView()->Clear(render::kClearDepth | render::kClearStencil, 1.0f, 0));
    }
    ASSERT_TRUE(legacy->BeginScene());
    // Sampled once per frame: moving the camera after this has no effect on the view until the
    // next BeginFrame.
    view = scene::GetEntInverseWorldMatrix(*reinterpret_cast<scene::EntityRecord*>(camera));
    if (Native()) legacy->SetProjectionTransform(DrawProjection().m);
    ForgetTransformEntity();
}

void DrawPixels::DrawMesh(std::uintptr_t mesh) {
    auto* entity = reinterpret_cast<scene::EntityRecord*>(mesh);
    geometry::MeshData* data = geometry::AsMesh(entity)->meshData;
    for (std::uint32_t i = 0; i < data->surfaceCount; ++i) {
        // DrawRenderItem takes no arguments and works on the item set here, so the two calls must
        // stay paired for each surface.
        SetDrawItem(entity, geometry::MeshSurfaceAt(*data, i));
        DrawRenderItem();
    }
}

void DrawPixels::EndFrame(const std::string& name) {
    legacy->EndScene();
    // As after each render pass, the light slots are given up: a light may go before the next frame.
    if (render::core::RenderStateCache* cache = render::core::StateCache()) cache->ResetLightSlots();
    // The suffix keeps one back-end's picture from replacing the other's.
    const std::string file = name + (Native() ? "_d3d9.png" : "_d3d11.png");
    if (Native())
        render::d3d9::test::SaveScreenshot(colour.get(), file.c_str());
    else
        render::d3d11::test::SaveScreenshot(static_cast<render::d3d11::HxRenderDevice11&>(*device), colour.get(),
                                            file.c_str());
}

std::uint32_t DrawPixels::Pixel(int x, int y) {
    if (Native()) return render::d3d9::test::PixelAt(colour.get(), x, y);
    // Reads back the whole target for a single pixel.
    const std::vector<std::uint32_t> pixels =
        render::d3d11::test::Pixels(static_cast<render::d3d11::HxRenderDevice11&>(*device), colour.get());
    // Rows are stored top first, so (10, 20) is element 20 * 64 + 10 = 1290. A read-back of the
    // wrong size gives 0xDEADBEEF, whose colour is far from those the tests expect.
    return pixels.size() == 64u * 64u ? pixels[static_cast<std::size_t>(y * 64 + x)] : 0xDEADBEEF;
}

}  // namespace orv::pipeline::test
