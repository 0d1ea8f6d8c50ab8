// One window frame with stencil shadows: 100 spheres (8 segments, 144 triangles each) that cast
// shadows, in front of a wall, lit by one point light that casts shadows, drawn by the window walk
// of a DX window on the Direct3D 9 back-end (queueing, the items, then per main pass the volumes
// prepared into the casters' hidden meshes, drawn in two stencil passes, and the overlay quad),
// against the same frame drawn with plain platform/gfx (OpenGL) calls: the wall and the spheres lit,
// each sphere's silhouette found by a plain edge map (a hash map of edges toggled by the facing
// triangles), its quads written into a streaming buffer and drawn twice (front faces incrementing,
// back faces decrementing the stencil, both wrapping, depth tested, not written, depth-biased), then
// one quad darkening where the stencil is 1 or more. Both draw into a 320 x 240 target with depth and
// stencil, clear it first and wait for the frame to finish. The plain side's volume vertices have the
// engine's vertex size, so that both move the same bytes.
//
// The ratio is the cost of the engine's shadow path (and scene renderer) over the work itself. The
// repetitions run interleaved. Both sides are timed by the wall clock: the rasteriser's threads do
// part of every frame, and the engine waits for them asleep where the plain side polls its fence,
// so the main thread's processor time would compare different shares of the same work. The
// engine's frames are those of a settled scene (bench::SettleScene): the spheres and the light
// stand where the plain side draws them.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/primitives/primitive_builders.h"
#include "geometry/shading/surface_material.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "scene/view/light_record.h"

namespace {

using namespace orv;

const bool kRatio = orv::bench::AddRatioLine(
    {"engine shadow frame / plain stencil shadows", "Frame_EngineShadows", "Frame_PlainStencilShadows", 1.25});
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kSpheres = 100;
constexpr int kSegments = 8;
constexpr float kLight[3] = {0.0f, 0.0f, 10.0f};
constexpr float kWallZ = 45.0f;

// Where sphere i stands: a 10 x 10 grid at depth 30.
void Place(int i, float& x, float& y) {
    x = (static_cast<float>(i % 10) - 4.5f) * 2.5f;
    y = (static_cast<float>(i / 10) - 4.5f) * 2.5f;
}

geometry::MeshEntity* MakeWall() {
    geometry::MeshEntity* wall = geometry::CreateMesh(nullptr);
    geometry::BuildPlaneGeometry(wall, 200.0f, 200.0f, 4);
    scene::SetEntRotation(*wall, {-90.0f, 0.0f, 0.0f}, true);
    scene::SetEntPosition(*wall, {0.0f, 0.0f, kWallZ}, true);
    return wall;
}

void Frame_EngineShadows(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    std::vector<geometry::MeshEntity*> meshes{MakeWall()};
    for (int i = 0; i < kSpheres; ++i) {
        geometry::MeshEntity* sphere = geometry::CreateMesh(nullptr);
        geometry::SurfaceRecord* surface = geometry::BuildSphereGeometry(sphere, kSegments);
        if (surface == nullptr) {
            state.SkipWithError("no sphere");
            return;
        }
        geometry::SetSurfaceCastsShadowsState(*surface, true);
        float x = 0, y = 0;
        Place(i, x, y);
        scene::SetEntPosition(*sphere, {x, y, 30.0f}, true);
        meshes.push_back(sphere);
    }
    scene::LightRecord* light = scene::CreateLight(1, nullptr);
    scene::SetEntPosition(*light, {kLight[0], kLight[1], kLight[2]}, true);
    scene::SetLightRangeValue(*light, 1000.0f);
    light->lightFlags |= scene::kLightCastsShadows;
    bench::DeviceFence done;
    if (!done.ok()) {
        state.SkipWithError("no event query");
        return;
    }
    bench::SettleScene();
    auto frame = [&] { bench::DrawWindowFrame(done); };
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kSpheres);
    scene::DestroyLight(*light);
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
}
BENCHMARK(Frame_EngineShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr const char* kLitVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 worldViewProjection;
uniform mat4 worldView;
uniform vec3 lightPosition;  // in view space
out vec4 colour;
void main() {
    gl_Position = vec4(position, 1.0) * worldViewProjection;
    vec4 p = vec4(position, 1.0) * worldView;
    vec3 n = normalize((vec4(normal, 0.0) * worldView).xyz);
    float diffuse = max(dot(n, normalize(lightPosition - p.xyz)), 0.0);
    colour = vec4(vec3(0.12) + vec3(diffuse), 1.0);
}
)";
constexpr const char* kVolumeVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
uniform mat4 worldViewProjection;
void main() { gl_Position = vec4(position, 1.0) * worldViewProjection; }
)";
// Volumes only mark the stencil buffer (colour writes are off): nothing comes in from the vertex stage.
constexpr const char* kVolumeFragmentSource = R"(#version 450 core
out vec4 result;
void main() { result = vec4(0.0); }
)";
constexpr const char* kOverlayVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
)";
constexpr const char* kOverlayFragmentSource = R"(#version 450 core
out vec4 result;
void main() { result = vec4(0.0, 0.0, 0.0, 0.8); }
)";

struct Geometry {
    std::vector<render::EngineVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// The engine's own sphere and wall geometry, copied out (the plain side draws the same triangles).
Geometry CopyOut(geometry::MeshEntity* mesh) {
    Geometry g;
    const geometry::SurfaceRecord* s = geometry::MeshSurfaceAt(*mesh->meshData, 0);
    g.vertices.assign(s->vertices, s->vertices + s->vertexCount);
    g.indices.assign(s->indices, s->indices + s->triangleCount * 3);
    geometry::DestroyMeshEnt(*mesh);
    return g;
}

// The silhouette of the triangles facing the light (l, in the sphere's space) by a plain edge map,
// extruded into quads of six vertices each.
std::size_t PlainVolume(const Geometry& g, const float* l, std::unordered_map<std::uint32_t, std::uint32_t>& edges,
                        std::vector<render::EngineVertex>& out) {
    edges.clear();
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const std::uint16_t i[3] = {g.indices[t], g.indices[t + 1], g.indices[t + 2]};
        const float* p0 = g.vertices[i[0]].position;
        const float* p1 = g.vertices[i[1]].position;
        const float* p2 = g.vertices[i[2]].position;
        const float u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const float v[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        if (n[0] * l[0] + n[1] * l[1] + n[2] * l[2] < 0.0f) continue;
        for (int e = 0; e < 3; ++e) {
            const std::uint16_t a = i[e], b = i[(e + 1) % 3];
            const std::uint32_t key = a < b ? (std::uint32_t{a} << 16 | b) : (std::uint32_t{b} << 16 | a);
            auto [it, added] = edges.try_emplace(key, std::uint32_t{a} << 16 | b);
            if (!added) edges.erase(it);
        }
    }
    std::size_t count = 0;
    for (const auto& [key, edge] : edges) {
        const float* a = g.vertices[edge >> 16].position;
        const float* b = g.vertices[edge & 0xFFFF].position;
        float ax[3], bx[3];
        for (int k = 0; k < 3; ++k) {
            ax[k] = a[k] + (a[k] - l[k]) * 10000.0f;
            bx[k] = b[k] + (b[k] - l[k]) * 10000.0f;
        }
        const float* quad[6] = {a, b, ax, b, bx, ax};
        for (const float* p : quad) std::memcpy(out[count++].position, p, 12);
    }
    return count;
}

void Frame_PlainStencilShadows(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    const Geometry sphere = [] {
        geometry::MeshEntity* mesh = geometry::CreateMesh(nullptr);
        geometry::BuildSphereGeometry(mesh, kSegments);
        return CopyOut(mesh);
    }();
    geometry::MeshEntity* wallMesh = MakeWall();
    const render::Matrix4x4 wallWorld = scene::GetEntWorldMatrix(*wallMesh);
    const Geometry wall = CopyOut(wallMesh);
    gfx::CurrentContext setup;
    std::string log;
    auto lit = gfx::Program::Build(kLitVertexSource, bench::kColourFragmentSource, &log);
    auto volume = gfx::Program::Build(kVolumeVertexSource, kVolumeFragmentSource, &log);
    auto overlay = gfx::Program::Build(kOverlayVertexSource, kOverlayFragmentSource, &log);
    constexpr int kStride = static_cast<int>(sizeof(render::EngineVertex));
    bench::PlainMesh sphereBuffers, wallBuffers;
    const float quad[6][3] = {{-1, 1, 1}, {1, 1, 1}, {-1, -1, 1}, {-1, -1, 1}, {1, 1, 1}, {1, -1, 1}};
    auto quadVertices = gfx::Buffer::Create(sizeof quad, gfx::BufferUsage::kStatic);
    bench::StreamBuffer stream;
    auto volumeLayout = gfx::VertexLayout::Create(std::span(bench::kPositionNormal, 1));
    auto quadLayout = gfx::VertexLayout::Create(std::span(bench::kPositionNormal, 1));
    bench::PlainTarget target;
    bench::PlainFence done;
    const bool programs = lit != nullptr && volume != nullptr && overlay != nullptr;
    const bool buffers = sphereBuffers.Make(bench::kPositionNormal, sphere.vertices.size(), sphere.indices.size()) &&
                         sphereBuffers.Write(sphere.vertices, sphere.indices) &&
                         wallBuffers.Make(bench::kPositionNormal, wall.vertices.size(), wall.indices.size()) &&
                         wallBuffers.Write(wall.vertices, wall.indices) && quadVertices != nullptr &&
                         quadVertices->Write(0, quad, sizeof quad) && stream.Make(8u * 1024u * 1024u);
    const bool layouts = volumeLayout != nullptr && quadLayout != nullptr;
    if (!programs || !buffers || !layouts || !target.Make(kWidth, kHeight) || !done.Make()) {
        const std::string missing =
            std::string(!programs ? " programs" : "") + (!buffers ? " buffers" : "") + (!layouts ? " layouts" : "");
        state.SkipWithError(("no plain pipeline:" + missing + " " + log).c_str());
        return;
    }
    quadLayout->SetVertexBuffer(0, quadVertices.get(), 0, 12);
    const int litWvp = lit->UniformLocation("worldViewProjection");
    const int litWv = lit->UniformLocation("worldView");
    const int litLight = lit->UniformLocation("lightPosition");
    const int volumeWvp = volume->UniformLocation("worldViewProjection");
    const render::Matrix4x4 projection = bench::PlainProjection(kWidth, kHeight);
    const gfx::ClearRequest clear = bench::PlainClear(0x000000, true, true);
    // The volume passes: front faces increment, back faces decrement, wrapping; the overlay where
    // 1 <= stencil, blended by its alpha, depth off.
    gfx::DepthStencilState volumeDepth;
    volumeDepth.depthWrite = false;
    volumeDepth.depthFunc = gfx::CompareFunc::kLessEqual;
    volumeDepth.stencilTest = true;
    volumeDepth.front.pass = gfx::StencilOp::kIncrementWrap;
    volumeDepth.back.pass = gfx::StencilOp::kDecrementWrap;
    gfx::BlendState noColour;
    for (auto& t : noColour.targets) t.writeMask = 0;
    gfx::RasterState frontPass, backPass;
    frontPass.depthBias = backPass.depthBias = -0.0002f * 16777216.0f;
    backPass.cull = gfx::CullMode::kFront;
    gfx::DepthStencilState overlayDepth;
    overlayDepth.depthTest = false;
    overlayDepth.depthWrite = false;
    overlayDepth.stencilTest = true;
    overlayDepth.front.func = overlayDepth.back.func = gfx::CompareFunc::kLessEqual;
    gfx::BlendState darken;
    darken.targets[0].enable = true;
    darken.targets[0].source = darken.targets[0].sourceAlpha = gfx::BlendFactor::kSrcAlpha;
    darken.targets[0].dest = darken.targets[0].destAlpha = gfx::BlendFactor::kInvSrcAlpha;
    std::unordered_map<std::uint32_t, std::uint32_t> edges;
    std::vector<render::EngineVertex> quads(sphere.indices.size() * 6);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        target.Begin(clear);
        gfx::BindProgram(lit.get());
        lit->SetFloats(litLight, 3, 1, kLight);
        auto drawLit = [&](const render::Matrix4x4& world, const gfx::VertexLayout& layout, std::size_t indices) {
            render::Matrix4x4 wvp;
            render::Mat4Multiply(wvp, world, projection);
            lit->SetMatrices(litWv, 1, world.m, true);
            lit->SetMatrices(litWvp, 1, wvp.m, true);
            gfx::BindVertexLayout(&layout);
            gfx::IndexedDrawCall call;
            call.indexCount = static_cast<int>(indices);
            failed |= !gfx::DrawIndexed(call);
        };
        drawLit(wallWorld, *wallBuffers.layout, wall.indices.size());
        render::Matrix4x4 worlds[kSpheres];
        for (int i = 0; i < kSpheres; ++i) {
            render::Mat4Identity(worlds[i]);
            Place(i, worlds[i](3, 0), worlds[i](3, 1));
            worlds[i](3, 2) = 30.0f;
            drawLit(worlds[i], *sphereBuffers.layout, sphere.indices.size());
        }
        gfx::BindProgram(volume.get());
        gfx::ApplyBlendState(noColour);
        gfx::ApplyDepthStencilState(volumeDepth, 1);
        for (int i = 0; i < kSpheres; ++i) {
            const float l[3] = {kLight[0] - worlds[i](3, 0), kLight[1] - worlds[i](3, 1), kLight[2] - worlds[i](3, 2)};
            const std::size_t count = PlainVolume(sphere, l, edges, quads);
            const std::size_t bytes = count * kStride;
            std::size_t start = 0;
            if (!stream.Append(quads.data(), bytes, kStride, &start)) {
                failed = true;
                continue;
            }
            volumeLayout->SetVertexBuffer(0, stream.buffer(), start, kStride);
            render::Matrix4x4 wvp;
            render::Mat4Multiply(wvp, worlds[i], projection);
            volume->SetMatrices(volumeWvp, 1, wvp.m, true);
            gfx::BindVertexLayout(volumeLayout.get());
            gfx::DrawCall call;
            call.vertexCount = static_cast<int>(count);
            gfx::ApplyRasterState(frontPass);
            failed |= !gfx::Draw(call);
            gfx::ApplyRasterState(backPass);
            failed |= !gfx::Draw(call);
        }
        gfx::BindProgram(overlay.get());
        gfx::ApplyBlendState(darken);
        gfx::ApplyDepthStencilState(overlayDepth, 1);
        gfx::ApplyRasterState({});
        gfx::BindVertexLayout(quadLayout.get());
        gfx::DrawCall call;
        call.vertexCount = 6;
        failed |= !gfx::Draw(call);
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kSpheres);
}
BENCHMARK(Frame_PlainStencilShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
