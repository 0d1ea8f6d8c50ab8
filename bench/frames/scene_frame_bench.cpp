// One window frame of the scene renderer: 1,000 lit meshes (one small square each), and 1,000
// instances of one mesh, drawn by the window walk of a DX window (queueing, light gathering, render
// passes, the item draws through the Direct3D 9 device), against the same squares drawn with plain
// platform/gfx (OpenGL) calls: one lit program, one matrix upload and one draw per square. Both draw
// into a 320 x 240 target with depth, clear it first and wait for the frame to finish.
//
// The plain side makes the draws the engine's must make: a lone square is below the size the engine
// draws from GPU buffers, so each of the 1,000 meshes is drawn from memory, its vertices and indices
// copied into streaming buffers at its draw, on both sides; the 1,000 instances of one mesh are
// drawn from that mesh's buffers on both sides.
//
// The ratio is the cost of the scene renderer's path over the draws themselves. The repetitions run
// interleaved.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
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
#include "scene/view/viewport_record.h"

namespace {

using namespace orv;
namespace d9 = platform::d3d9;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kMeshes = 1000;

// The square's vertices, facing the camera (normal -z), clockwise as seen from it.
std::vector<render::EngineVertex> SquareVertices() {
    std::vector<render::EngineVertex> out;
    const float corners[4][2] = {{-0.4f, 0.4f}, {0.4f, 0.4f}, {0.4f, -0.4f}, {-0.4f, -0.4f}};
    for (const auto& c : corners) {
        render::EngineVertex v{};
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.normal[2] = -1.0f;
        v.diffuse = 0xFFFFFFFFu;
        out.push_back(v);
    }
    return out;
}
const std::uint16_t kSquareIndices[6] = {0, 1, 2, 0, 2, 3};

// Where square i stands: a 40 x 25 grid at depth 30 in front of the camera.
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

geometry::MeshEntity* MakeSquareMesh() {
    geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
    geometry::SurfaceRecord* surface = geometry::NewSurface();
    const std::vector<render::EngineVertex> vertices = SquareVertices();
    geometry::ReserveSurfaceArrays(*surface, 4, 2);
    std::copy(vertices.begin(), vertices.end(), surface->vertices);
    std::copy(std::begin(kSquareIndices), std::end(kSquareIndices), surface->indices);
    surface->vertexCount = 4;
    surface->triangleCount = 2;
    geometry::SyncSurfaceTriangleCount(*surface);
    for (std::uint32_t v = 0; v < 4; ++v) geometry::NoteSurfaceVertexBounds(*surface, static_cast<std::int32_t>(v));
    geometry::AttachSurfaceToMeshData(*mesh->meshData, *surface);
    return mesh;
}

void Frame_SceneRenderer(benchmark::State& state) {
    const bool instanced = state.range(0) != 0;
    if (!StartEngine()) {
        state.SkipWithError("no engine device");
        return;
    }
    std::vector<geometry::MeshEntity*> meshes;
    for (int i = 0; i < kMeshes; ++i) {
        geometry::MeshEntity* mesh = nullptr;
        if (instanced && i > 0) {
            mesh = geometry::CreateMesh(nullptr);
            geometry::ReleaseEntMeshData(*mesh->meshData, *mesh);
            geometry::ShareMeshDataWithCopy(*mesh, *meshes.front());
        } else {
            mesh = MakeSquareMesh();
        }
        float x = 0, y = 0;
        Place(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, 30.0f}, true);
        meshes.push_back(mesh);
    }
    d9::Query9* done = nullptr;
    d9::Device9* native = render::d3d9::GetNativeDirect3DDevice9();
    if (native == nullptr || native->CreateQuery(d9::D3DQUERYTYPE_EVENT, &done) != d9::D3D_OK) {
        state.SkipWithError("no event query");
        return;
    }
    // One rendering main-loop step's part of the frame: the render space, the window walk, the
    // history freed; then the GPU is waited for.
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
    done->Release();
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
}
BENCHMARK(Frame_SceneRenderer)->ArgName("instances")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr const char* kVertexSource = R"(#version 450 core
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
constexpr const char* kFragmentSource = R"(#version 450 core
in vec4 colour;
out vec4 result;
void main() { result = colour; }
)";

void Frame_PlainOpenGl(benchmark::State& state) {
    const bool instanced = state.range(0) != 0;
    gfx::OpenContext();
    gfx::CurrentContext setup;
    std::string log;
    auto program = gfx::Program::Build(kVertexSource, kFragmentSource, &log);
    const gfx::VertexAttribute attributes[] = {
        {0, 0, 0, gfx::AttributeFormat::kFloat3},
        {1, 0, 28, gfx::AttributeFormat::kFloat3},
    };
    const std::vector<render::EngineVertex> vertices = SquareVertices();
    constexpr std::size_t kStride = sizeof(render::EngineVertex);
    const std::size_t vertexBytes = vertices.size() * kStride;
    // Each mesh's own vertices in memory, as the engine's surfaces hold them.
    const std::vector<std::vector<render::EngineVertex>> meshVertices(instanced ? 0 : kMeshes, vertices);
    // The instances: the one mesh's static buffers. The meshes: streaming buffers that every draw
    // copies its square into, at the next free offset; full, they are given up (orphaned) and
    // filled again from the start.
    constexpr std::size_t kStreamVertexBytes = 4u * 1024u * 1024u;
    constexpr std::size_t kStreamIndexBytes = 1u * 1024u * 1024u;
    auto layout = gfx::VertexLayout::Create(attributes);
    auto vertexBuffer = instanced ? gfx::Buffer::Create(vertexBytes, gfx::BufferUsage::kStatic)
                                  : gfx::Buffer::Create(kStreamVertexBytes, gfx::BufferUsage::kDynamic);
    auto indexBuffer = instanced ? gfx::Buffer::Create(sizeof kSquareIndices, gfx::BufferUsage::kStatic)
                                 : gfx::Buffer::Create(kStreamIndexBytes, gfx::BufferUsage::kDynamic);
    if (layout == nullptr || vertexBuffer == nullptr || indexBuffer == nullptr ||
        (instanced && (!vertexBuffer->Write(0, vertices.data(), vertexBytes) ||
                       !indexBuffer->Write(0, kSquareIndices, sizeof kSquareIndices)))) {
        state.SkipWithError("no plain buffers");
        return;
    }
    layout->SetVertexBuffer(0, vertexBuffer.get(), 0, static_cast<int>(kStride));
    layout->SetIndexBuffer(indexBuffer.get(), gfx::IndexType::kUInt16);
    std::size_t vertexEnd = 0, indexEnd = 0;
    // Copies `size` bytes into a streaming buffer; the offset they landed at, or false.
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
    auto color = gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kBgrx8, kWidth, kHeight, 1, 1});
    auto depth =
        gfx::Texture::Create({gfx::TextureShape::k2D, gfx::PixelFormat::kDepth24Stencil8, kWidth, kHeight, 1, 1});
    auto framebuffer = gfx::Framebuffer::Create();
    auto done = gfx::EventQuery::Create();
    if (program == nullptr || color == nullptr || depth == nullptr || framebuffer == nullptr || done == nullptr ||
        !framebuffer->SetColorTarget(0, {color.get(), 0, 0}) ||
        !framebuffer->SetDepthStencilTarget({depth.get(), 0, 0})) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const int wvpAt = program->UniformLocation("worldViewProjection");
    const int wvAt = program->UniformLocation("worldView");
    const int lightAt = program->UniformLocation("lightDirection");
    // The camera at the origin looking along +z: the view is the identity; a 45-degree projection.
    render::Matrix4x4 projection;
    render::MatrixPerspectiveFovLH(projection, 45.0f, static_cast<float>(kWidth) / kHeight, 1.0f, 3000.0f);
    gfx::ClearRequest clear;
    clear.color = clear.depth = true;
    clear.rgba[0] = clear.rgba[1] = clear.rgba[2] = 168 / 255.0f;
    clear.rgba[3] = 1.0f;
    const float light[3] = {0.0f, 0.0f, -1.0f};
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        gfx::BindFramebuffer(framebuffer.get());
        gfx::BindProgram(program.get());
        gfx::ApplyBlendState({});
        gfx::ApplyDepthStencilState({}, 0);
        gfx::ApplyRasterState({});
        gfx::SetViewport({0, 0, kWidth, kHeight});
        framebuffer->Clear(clear);
        program->SetFloats(lightAt, 3, 1, light);
        for (int i = 0; i < kMeshes; ++i) {
            render::Matrix4x4 world;
            render::Mat4Identity(world);
            Place(i, world(3, 0), world(3, 1));
            world(3, 2) = 30.0f;
            render::Matrix4x4 wvp;
            render::Mat4Multiply(wvp, world, projection);
            program->SetMatrices(wvAt, 1, world.m, true);
            program->SetMatrices(wvpAt, 1, wvp.m, true);
            gfx::BindVertexLayout(layout.get());
            gfx::IndexedDrawCall call;
            call.indexCount = 6;
            if (!instanced) {
                std::size_t vertexAt = 0, indexAt = 0;
                if (!stream(*vertexBuffer, vertexEnd, meshVertices[static_cast<std::size_t>(i)].data(), vertexBytes,
                            kStride, &vertexAt) ||
                    !stream(*indexBuffer, indexEnd, kSquareIndices, sizeof kSquareIndices, 2, &indexAt)) {
                    failed = true;
                    continue;
                }
                call.firstIndex = static_cast<int>(indexAt / 2);
                call.baseVertex = static_cast<int>(vertexAt / kStride);
            }
            failed |= !gfx::DrawIndexed(call);
        }
        done->Issue();
        while (done->Poll(true) == gfx::QueryStatus::kNotReady) {
        }
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(Frame_PlainOpenGl)->ArgName("instances")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
