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
// the scene renderer) over the draws themselves. The repetitions run interleaved. Both sides are
// timed by the wall clock: the rasteriser's threads do part of every frame, and the engine waits
// for them asleep where the plain side polls its fence, so the main thread's processor time would
// compare different shares of the same work. The engine's frames are those of a settled scene
// (bench::SettleScene): the squares and the square that shows them stand where the plain side
// draws them.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "base/handles.h"
#include "bench/support/engine_start.h"
#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "bench/support/window_frames.h"
#include "gen/commands/render_facade.h"
#include "gen/commands/surface_shading.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/textures/render_textures.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/samplers.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/camera_record.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kTextureSide = 512;
constexpr int kMeshes = 1000;

constexpr float kSmall = 0.8f;  // the squares the texture shows
constexpr float kLarge = 4.0f;  // the square that shows the texture
// The depth of the texture's squares: the whole 40 x 25 grid in its camera's square view, so that
// the engine culls none of them and both sides draw all 1,000 (at 30, 350 stood outside it).
constexpr float kTextureDepth = 50.0f;

void Frame_RenderTexture(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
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
        geometry::MeshEntity* mesh = bench::MakeSquareMesh(kSmall);
        float x = 0, y = 0;
        bench::SquareGridAt(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, kTextureDepth}, true);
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
    geometry::MeshEntity* square = bench::MakeSquareMesh(kLarge, nullptr, &surface);
    scene::SetEntPosition(*square, {0.0f, 0.0f, 5.0f}, true);
    cmd::SetSurfaceTexture(ToHandle(surface), ToHandle(texture), 0);
    cmd::SetSurfaceFullBright(ToHandle(surface), 1);

    bench::DeviceFence done;
    if (!done.ok()) {
        state.SkipWithError("no event query");
        return;
    }
    bench::SettleScene();
    auto frame = [&] { bench::DrawWindowFrame(done); };
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kMeshes);
    // What the frame drew: the texture's 1,000 squares and the square that shows it.
    state.counters["triangles"] = cmd::GetTrisRendered();
    geometry::DestroyMeshEnt(*square);
    geometry::ReleaseTextureHandle(texture);
    scene::DestroyCamera(*viewer);
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
    scene::DeleteWorld(hidden, true);
}
BENCHMARK(Frame_RenderTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    bench::PlainLitProgram lit;
    const bool built = lit.Build(&log);
    auto textured = gfx::Program::Build(kTexturedVertexSource, kTexturedFragmentSource, &log);
    const gfx::VertexAttribute attributes[] = {
        bench::kPositionNormal[0],
        bench::kPositionNormal[1],
        {2, 0, static_cast<int>(offsetof(render::EngineVertex, texCoords)), gfx::AttributeFormat::kFloat2},
    };
    const std::vector<render::EngineVertex> small = bench::SquareVertices(kSmall);
    const std::vector<render::EngineVertex> large = bench::SquareVertices(kLarge);
    const std::vector<std::vector<render::EngineVertex>> meshVertices(kMeshes, small);
    bench::StreamedDraws streamed;
    if (!streamed.Make(attributes)) {
        state.SkipWithError("no plain buffers");
        return;
    }
    bench::PlainTarget texture, window;
    // Linear filtering, as the engine samples a texture without the no-filtering flag.
    gfx::SamplerDesc samplerDesc;
    samplerDesc.minFilter = samplerDesc.magFilter = gfx::Filter::kLinear;
    auto sampler = gfx::Sampler::Create(samplerDesc);
    bench::PlainFence done;
    if (!built || textured == nullptr || !texture.Make(kTextureSide, kTextureSide) || !window.Make(kWidth, kHeight) ||
        sampler == nullptr || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const int texturedWvpAt = textured->UniformLocation("worldViewProjection");
    // Both cameras at the origin looking along +z: the view is the identity; 45-degree projections.
    const render::Matrix4x4 targetProjection = bench::PlainProjection(kTextureSide, kTextureSide);
    const render::Matrix4x4 windowProjection = bench::PlainProjection(kWidth, kHeight);
    const gfx::ClearRequest clear = bench::PlainClear(0x000000, true);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        // The texture's scene.
        gfx::BindTexture(0, nullptr);
        texture.Begin(clear);
        lit.Bind();
        for (int i = 0; i < kMeshes; ++i) {
            lit.SetWorld(bench::SquareGridWorld(i, kTextureDepth), targetProjection);
            failed |= !streamed.Draw(meshVertices[static_cast<std::size_t>(i)], bench::kSquareIndices);
        }
        // The window: the square that shows the texture.
        window.Begin(clear);
        gfx::BindProgram(textured.get());
        gfx::BindTexture(0, texture.colour.get());
        gfx::BindSampler(0, sampler.get());
        render::Matrix4x4 world;
        render::Mat4Identity(world);
        world(3, 2) = 5.0f;
        render::Matrix4x4 wvp;
        render::Mat4Multiply(wvp, world, windowProjection);
        textured->SetMatrices(texturedWvpAt, 1, wvp.m, true);
        failed |= !streamed.Draw(large, bench::kSquareIndices);
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(Frame_PlainOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kRatio = orv::bench::AddRatioLine({"render-texture frame / plain OpenGL (1,000 meshes into 512 x 512)",
                                              "Frame_RenderTexture", "Frame_PlainOpenGl", 1.25});

}  // namespace
