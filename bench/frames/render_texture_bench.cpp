// One window frame with a render texture: a 512 x 512 texture drawn every frame through its camera,
// which sees 1,000 lit meshes (one small square each) in a world of their own, and shown on one
// textured square in front of the window's camera; drawn by the window walk of a DX window of
// 320 x 240 on the Direct3D 9 device. Against it, the same frame drawn with plain platform/gfx
// (OpenGL) calls: the 1,000 squares into a 512 x 512 colour and depth target, each with one matrix
// upload and one draw from streaming buffers (a lone square is drawn from memory by the engine),
// then the textured square into the window-sized target. Both clear their targets and wait for
// the frame to finish.
//
// The ratio is the cost of the render texture's path (the render list, its target and viewport,
// the scene renderer) over the draws themselves. The repetitions run interleaved.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/handles.h"
#include "bench/support/summary_lines.h"
#include "gen/commands/render_facade.h"
#include "gen/commands/surface_shading.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/render_textures.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/d3d9/device9.h"
#include "platform/gfx/buffers.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/layouts.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/samplers.h"
#include "platform/gfx/state.h"
#include "platform/gfx/targets.h"
#include "platform/gfx/textures.h"
#include "render/d3d9/native/native_routines.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/windows/dx_windows.h"
#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "runtime/engine_assembly.h"
#include "scene/transforms.h"
#include "scene/tweening/render_space.h"
#include "scene/view/camera_record.h"
#include "scene/world_record.h"

namespace {

using namespace orv;
namespace d9 = platform::d3d9;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kTextureSide = 512;
constexpr int kMeshes = 1000;

// A square of the side facing the camera (normal -z), clockwise as seen from it, with texture
// coordinates from (0, 0) at its top left.
std::vector<render::EngineVertex> SquareVertices(float side) {
    std::vector<render::EngineVertex> out;
    const float h = side / 2;
    const float corners[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {h, -h, 1, 1}, {-h, -h, 0, 1}};
    for (const auto& c : corners) {
        render::EngineVertex v{};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.normal[2] = -1.0f;
        v.diffuse = 0xFFFFFFFFu;
        v.TexCoord(0)[0] = c[2];
        v.TexCoord(0)[1] = c[3];
        out.push_back(v);
    }
    return out;
}
const std::uint16_t kSquareIndices[6] = {0, 1, 2, 0, 2, 3};

// Where square i stands: a 40 x 25 grid at depth 30 in front of the texture's camera.
void Place(int i, float& x, float& y) {
    x = static_cast<float>(i % 40) - 19.5f;
    y = static_cast<float>(i / 40) - 12.0f;
}

bool StartEngine() {
    static const bool started = [] {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        gfx::OpenContext();
        host::Host().shutdownOnNoWindows = false;
        return render::facade::CreateDXWindowSimple(kWidth, kHeight, 32, 0, 0, 0) != nullptr &&
               render::facade::Facade().device != nullptr;
    }();
    return started;
}

geometry::MeshEntity* MakeSquareMesh(float side, geometry::SurfaceRecord** made = nullptr) {
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    geometry::SurfaceRecord* surface = geometry::NewSurface();
    const std::vector<render::EngineVertex> vertices = SquareVertices(side);
    geometry::ReserveSurfaceArrays(*surface, 4, 2);
    std::copy(vertices.begin(), vertices.end(), surface->vertices);
    std::copy(std::begin(kSquareIndices), std::end(kSquareIndices), surface->indices);
    surface->vertexCount = 4;
    surface->triangleCount = 2;
    geometry::SyncSurfaceTriangleCount(*surface);
    for (std::uint32_t v = 0; v < 4; ++v) geometry::NoteSurfaceVertexBounds(*surface, static_cast<std::int32_t>(v));
    geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
    if (made != nullptr) *made = surface;
    return mesh;
}

void Frame_RenderTexture(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("no engine device");
        return;
    }
    // The texture's scene in a world of its own, so that the window's camera sees only the square
    // that shows the texture.
    scene::WorldRecord* shown = scene::CurrentWorld();
    scene::WorldRecord* hidden = scene::InitWorld();
    if (shown == nullptr || hidden == nullptr) {
        state.SkipWithError("no worlds");
        return;
    }
    scene::SetCurrentWorld(*hidden);
    std::vector<geometry::MeshEntity*> meshes;
    for (int i = 0; i < kMeshes; ++i) {
        geometry::MeshEntity* mesh = MakeSquareMesh(0.8f);
        float x = 0, y = 0;
        Place(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, 30.0f}, true);
        meshes.push_back(mesh);
    }
    scene::CameraRecord* viewer = scene::CreateCamera(nullptr);
    scene::SetCurrentWorld(*shown);
    geometry::TextureHandle* texture = geometry::MakeRenderTextureHandle(kTextureSide, kTextureSide, 0);
    if (viewer == nullptr || texture == nullptr) {
        state.SkipWithError("no render texture");
        return;
    }
    geometry::TextureImage& image = *texture->record->image;
    geometry::SetTextureImageCamera(image, viewer);
    geometry::SetTextureImageMode(image, 1);
    geometry::SurfaceRecord* surface = nullptr;
    geometry::MeshEntity* square = MakeSquareMesh(4.0f, &surface);
    scene::SetEntPosition(*square, {0.0f, 0.0f, 5.0f}, true);
    cmd::SetSurfaceTexture(ToHandle(surface), ToHandle(texture), 0);
    cmd::SetSurfaceFullBright(ToHandle(surface), 1);

    d9::Query9* done = nullptr;
    d9::Device9* native = render::d3d9::GetNativeDirect3DDevice9();
    if (native == nullptr || native->CreateQuery(d9::D3DQUERYTYPE_EVENT, &done) != d9::D3D_OK) {
        state.SkipWithError("no event query");
        return;
    }
    auto frame = [&] {
        scene::AdvanceRenderSpaceStep();
        scene::BeginRenderSpaceFrame();
        render::facade::DrawAllDXWindows();
        scene::FreeRenderSpaceHistory();
        gfx::CurrentContext context;
        done->Issue(d9::D3DISSUE_END);
        while (done->GetData(nullptr, 0, d9::D3DGETDATA_FLUSH) == d9::S_FALSE) {
        }
    };
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kMeshes);
    // What the frame drew: the texture's 1,000 squares and the square that shows it.
    state.counters["triangles"] = cmd::GetTrisRendered();
    done->Release();
    geometry::DestroyMeshEnt(*square);
    geometry::ReleaseTextureHandle(texture);
    scene::DestroyCamera(*viewer);
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
    scene::DeleteWorld(hidden, true);
}
BENCHMARK(Frame_RenderTexture)->Unit(benchmark::kMillisecond);

constexpr const char* kLitVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 worldViewProjection;
uniform mat4 worldView;
uniform vec3 lightDirection;  // in view space, towards the light
out vec4 colour;
void main() {
    gl_Position = vec4(position, 1.0) * worldViewProjection;
    vec3 n = normalize((vec4(normal, 0.0) * worldView).xyz);
    float diffuse = max(dot(n, lightDirection), 0.0);
    colour = vec4(vec3(0.12) + vec3(diffuse), 1.0);
}
)";
constexpr const char* kLitFragmentSource = R"(#version 450 core
in vec4 colour;
out vec4 result;
void main() { result = colour; }
)";
constexpr const char* kTexturedVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec2 uv;
uniform mat4 worldViewProjection;
out vec2 coordinates;
void main() {
    gl_Position = vec4(position, 1.0) * worldViewProjection;
    coordinates = uv;
}
)";
constexpr const char* kTexturedFragmentSource = R"(#version 450 core
layout(binding = 0) uniform sampler2D image;
in vec2 coordinates;
out vec4 result;
void main() { result = texture(image, coordinates); }
)";

void Frame_PlainOpenGl(benchmark::State& state) {
    gfx::OpenContext();
    gfx::CurrentContext setup;
    std::string log;
    auto lit = gfx::Program::Build(kLitVertexSource, kLitFragmentSource, &log);
    auto textured = gfx::Program::Build(kTexturedVertexSource, kTexturedFragmentSource, &log);
    const gfx::VertexAttribute attributes[] = {
        {0, 0, 0, gfx::AttributeFormat::kFloat3},
        {1, 0, 28, gfx::AttributeFormat::kFloat3},
        {2, 0, static_cast<int>(offsetof(render::EngineVertex, texCoords)), gfx::AttributeFormat::kFloat2},
    };
    const std::vector<render::EngineVertex> small = SquareVertices(0.8f);
    const std::vector<render::EngineVertex> large = SquareVertices(4.0f);
    constexpr std::size_t kStride = sizeof(render::EngineVertex);
    const std::size_t vertexBytes = small.size() * kStride;
    const std::vector<std::vector<render::EngineVertex>> meshVertices(kMeshes, small);
    constexpr std::size_t kStreamVertexBytes = 4u * 1024u * 1024u;
    constexpr std::size_t kStreamIndexBytes = 1u * 1024u * 1024u;
    auto layout = gfx::VertexLayout::Create(attributes);
    auto vertexBuffer = gfx::Buffer::Create(kStreamVertexBytes, gfx::BufferUsage::kDynamic);
    auto indexBuffer = gfx::Buffer::Create(kStreamIndexBytes, gfx::BufferUsage::kDynamic);
    if (layout == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr) {
        state.SkipWithError("no plain buffers");
        return;
    }
    layout->SetVertexBuffer(0, vertexBuffer.get(), 0, static_cast<int>(kStride));
    layout->SetIndexBuffer(indexBuffer.get(), gfx::IndexType::kUInt16);
    std::size_t vertexEnd = 0, indexEnd = 0;
    auto stream = [](gfx::Buffer& buffer, std::size_t& end, const void* data, std::size_t size, std::size_t align,
                     std::size_t* offset) {
        std::size_t start = (end + align - 1) / align * align;
        if (start + size > buffer.size()) {
            if (!buffer.Invalidate()) return false;
            start = 0;
        }
        void* target = buffer.Map(gfx::MapMode::kWriteNoOverwrite, start, size);
        if (target == nullptr) return false;
        std::memcpy(target, data, size);
        if (!buffer.Unmap()) return false;
        end = start + size;
        *offset = start;
        return true;
    };
    auto targetColour =
        gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kBgrx8, kTextureSide, kTextureSide, 1, 1});
    auto targetDepth = gfx::Texture::Create(
        {gfx::TextureShape::k2D, gfx::PixelFormat::kDepth24Stencil8, kTextureSide, kTextureSide, 1, 1});
    auto windowColour = gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kBgrx8, kWidth, kHeight, 1, 1});
    auto windowDepth =
        gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kDepth24Stencil8, kWidth, kHeight, 1, 1});
    auto targetFramebuffer = gfx::Framebuffer::Create();
    auto windowFramebuffer = gfx::Framebuffer::Create();
    // Linear filtering, as the engine samples a texture without the no-filtering flag.
    gfx::SamplerDesc samplerDesc;
    samplerDesc.minFilter = samplerDesc.magFilter = gfx::Filter::kLinear;
    auto sampler = gfx::Sampler::Create(samplerDesc);
    auto done = gfx::EventQuery::Create();
    if (lit == nullptr || textured == nullptr || targetColour == nullptr || targetDepth == nullptr ||
        windowColour == nullptr || windowDepth == nullptr || targetFramebuffer == nullptr ||
        windowFramebuffer == nullptr || sampler == nullptr || done == nullptr ||
        !targetFramebuffer->SetColorTarget(0, {targetColour.get(), 0, 0}) ||
        !targetFramebuffer->SetDepthStencilTarget({targetDepth.get(), 0, 0}) ||
        !windowFramebuffer->SetColorTarget(0, {windowColour.get(), 0, 0}) ||
        !windowFramebuffer->SetDepthStencilTarget({windowDepth.get(), 0, 0})) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const int wvpAt = lit->UniformLocation("worldViewProjection");
    const int wvAt = lit->UniformLocation("worldView");
    const int lightAt = lit->UniformLocation("lightDirection");
    const int texturedWvpAt = textured->UniformLocation("worldViewProjection");
    // Both cameras at the origin looking along +z: the view is the identity; 45-degree projections.
    render::Matrix4x4 targetProjection, windowProjection;
    render::MatrixPerspectiveFovLH(targetProjection, 45.0f, 1.0f, 1.0f, 3000.0f);
    render::MatrixPerspectiveFovLH(windowProjection, 45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 3000.0f);
    gfx::ClearRequest clear;
    clear.color = clear.depth = true;
    clear.rgba[3] = 1.0f;
    const float light[3] = {0.0f, 0.0f, -1.0f};
    bool failed = false;
    auto draw = [&](const std::vector<render::EngineVertex>& vertices) {
        std::size_t vertexAt = 0, indexAt = 0;
        if (!stream(*vertexBuffer, vertexEnd, vertices.data(), vertexBytes, kStride, &vertexAt) ||
            !stream(*indexBuffer, indexEnd, kSquareIndices, sizeof kSquareIndices, 2, &indexAt)) {
            failed = true;
            return;
        }
        gfx::BindVertexLayout(layout.get());
        gfx::IndexedDrawCall call;
        call.indexCount = 6;
        call.firstIndex = static_cast<int>(indexAt / 2);
        call.baseVertex = static_cast<int>(vertexAt / kStride);
        failed |= !gfx::DrawIndexed(call);
    };
    auto frame = [&] {
        gfx::CurrentContext context;
        gfx::ApplyBlendState({});
        gfx::ApplyDepthStencilState({}, 0);
        gfx::ApplyRasterState({});
        // The texture's scene.
        gfx::BindTexture(0, nullptr);
        gfx::BindFramebuffer(targetFramebuffer.get());
        gfx::BindProgram(lit.get());
        gfx::SetViewport({0, 0, kTextureSide, kTextureSide});
        targetFramebuffer->Clear(clear);
        lit->SetFloats(lightAt, 3, 1, light);
        for (int i = 0; i < kMeshes; ++i) {
            render::Matrix4x4 world;
            render::Mat4Identity(world);
            Place(i, world(3, 0), world(3, 1));
            world(3, 2) = 30.0f;
            render::Matrix4x4 wvp;
            render::Mat4Multiply(wvp, world, targetProjection);
            lit->SetMatrices(wvAt, 1, world.m, true);
            lit->SetMatrices(wvpAt, 1, wvp.m, true);
            draw(meshVertices[static_cast<std::size_t>(i)]);
        }
        // The window: the square that shows the texture.
        gfx::BindFramebuffer(windowFramebuffer.get());
        gfx::BindProgram(textured.get());
        gfx::SetViewport({0, 0, kWidth, kHeight});
        windowFramebuffer->Clear(clear);
        gfx::BindTexture(0, targetColour.get());
        gfx::BindSampler(0, sampler.get());
        render::Matrix4x4 world;
        render::Mat4Identity(world);
        world(3, 2) = 5.0f;
        render::Matrix4x4 wvp;
        render::Mat4Multiply(wvp, world, windowProjection);
        textured->SetMatrices(texturedWvpAt, 1, wvp.m, true);
        draw(large);
        done->Issue();
        while (done->Poll(true) == gfx::QueryStatus::kNotReady) {
        }
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(Frame_PlainOpenGl)->Unit(benchmark::kMillisecond);

const bool kRatio = orv::bench::AddRatioLine({"render-texture frame / plain OpenGL (1,000 meshes into 512 x 512)",
                                              "Frame_RenderTexture", "Frame_PlainOpenGl", 1.25});

}  // namespace
