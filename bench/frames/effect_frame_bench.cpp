// One window frame of the scene renderer with effects: 1,000 meshes (one small square each) whose
// surfaces are drawn through a one-pass effect file (a WORLDVIEWPROJECTION matrix and a colour), and
// the same frame post-processed by a viewport effect that draws the scene into a target of the
// viewport's size and draws it inverted with a full-screen quad; against the same draws made with
// the same GLSL by plain platform/gfx (OpenGL) calls: one program, one matrix upload and one draw per
// square (drawn from memory through streaming buffers, as the engine draws a lone square), and for
// the post-processed frame the squares drawn into a texture and one quad sampling it. Both draw
// into a 320 x 240 target with depth on the Direct3D 9 back-end, clear it first and wait for the
// frame to finish.
//
// The ratio is the cost of the effect path (stepping, semantic updates, pass begin and end, the
// target switches and the quad) over the draws themselves. The repetitions run interleaved. Both
// sides are timed by the wall clock: the rasteriser's threads do part of every frame, and the engine
// waits for them asleep where the plain side polls its fence, so the main thread's processor time
// would compare different shares of the same work.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_entity.h"
#include "pipeline/effects/shaders/shader_effects.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "platform/gfx/queries.h"
#include "platform/gfx/samplers.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transform_commits.h"
#include "scene/view/camera_record.h"
#include "scene/view/view_shaders.h"
#include "scene/view/viewport_record.h"
#include "tests/support/system/scratch_folder.h"

namespace {

using namespace orv;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kMeshes = 1000;
constexpr float kSide = 0.8f;

constexpr const char* kTintEffect = R"(float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 Tint = {0.25, 0.5, 1, 1};
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : COLOR0 { return Tint; }
technique T { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
constexpr const char* kInvertEffect = R"(float Script : STANDARDSGLOBAL < string ScriptOrder = "postprocess"; > = 0.8;
texture SceneMap : RENDERCOLORTARGET < float2 ViewportRatio = {1, 1}; string Format = "A8R8G8B8"; >;
sampler SceneSampler = sampler_state { Texture = <SceneMap>; MinFilter = Point; MagFilter = Point; };
struct VOut { float4 p : POSITION; float2 uv : TEXCOORD0; };
VOut VS(float3 p : POSITION, float2 uv : TEXCOORD0) { VOut o; o.p = float4(p.xy, 0.5, 1); o.uv = uv; return o; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return float4(1 - tex2D(SceneSampler, uv).rgb, 1); }
technique Invert < string Script = "RenderColorTarget0=SceneMap; Clear=Color; Clear=Depth; ScriptExternal=; RenderColorTarget0=; Pass=P0;"; >
{ pass P0 < string Script = "Draw=Buffer;"; > { ZEnable = false; VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";

// The effect's text written into the file `path`; the path.
const char* WriteEffect(const std::string& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
    return path.c_str();
}

// The triangles OpenGL is given in one frame (counted once, before the timed frames), so that the
// two sides' counters show that they draw the same.
template <typename Frame>
double TrianglesOf(Frame& frame) {
    gfx::CurrentContext context;
    auto query = gfx::PrimitivesQuery::Create();
    std::uint64_t triangles = 0;
    if (query == nullptr || !query->Begin()) return -1.0;
    frame();
    if (!query->End() || query->Wait(&triangles) != gfx::QueryStatus::kReady) return -1.0;
    return static_cast<double>(triangles);
}

void Frame_EngineEffects(benchmark::State& state) {
    const bool postProcessed = state.range(0) != 0;
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    // The effect files, removed with their folder when the benchmark returns.
    const test::ScratchFolder folder;
    const std::string tintFile = folder.File("tint.fx");
    const std::string invertFile = folder.File("invert.fx");
    geometry::ShaderHandle* tint = pipeline::LoadShaderFile(WriteEffect(tintFile, kTintEffect), 0);
    geometry::ShaderHandle* invert =
        postProcessed ? pipeline::LoadShaderFile(WriteEffect(invertFile, kInvertEffect), 0) : nullptr;
    scene::ViewportRecord* viewport = scene::FirstViewport();
    if (tint == nullptr || (postProcessed && invert == nullptr) || viewport == nullptr) {
        state.SkipWithError("no effect");
        return;
    }
    if (invert != nullptr) scene::AddViewportShader(*viewport, invert);
    // The projection of the plain side (a quarter turn from top to bottom, range 1 to 3,000): zoom 1.
    if (viewport->camera != nullptr) {
        viewport->camera->zoom = 1.0f;
        scene::NoteProjectionChange(*viewport->camera);
    }
    std::vector<geometry::MeshEntity*> meshes;
    for (int i = 0; i < kMeshes; ++i) {
        geometry::MeshEntity* mesh = bench::MakeSquareMesh(kSide, tint);
        float x = 0, y = 0;
        bench::SquareGridAt(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, 30.0f}, true);
        meshes.push_back(mesh);
    }
    bench::DeviceFence done;
    if (!done.ok()) {
        state.SkipWithError("no event query");
        return;
    }
    // What the main-loop step does before it draws, in a steady scene: the tick in which the
    // entities were placed is over, so each frame draws them where they stand (not at the origin
    // they came from).
    bench::SettleScene();
    auto frame = [&] { bench::DrawWindowFrame(done); };
    frame();
    state.counters["triangles"] = TrianglesOf(frame);
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * kMeshes);
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
    scene::RemoveAllViewportShaders(*viewport);
    pipeline::ReleaseShaderHandle(tint);
    if (invert != nullptr) pipeline::ReleaseShaderHandle(invert);
}
BENCHMARK(Frame_EngineEffects)->ArgName("postprocess")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The effect's two functions as GLSL, in the row-vector convention the engine's matrices keep.
constexpr const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
uniform mat4 worldViewProjection;
void main() { gl_Position = vec4(position, 1.0) * worldViewProjection; }
)";
constexpr const char* kFragmentSource = R"(#version 450 core
uniform vec4 tint;
out vec4 result;
void main() { result = tint; }
)";
constexpr const char* kQuadVertexSource = R"(#version 450 core
layout(location = 0) in vec2 position;
out vec2 uv;
void main() { gl_Position = vec4(position, 0.5, 1.0); uv = vec2(position.x * 0.5 + 0.5, 0.5 - position.y * 0.5); }
)";
constexpr const char* kQuadFragmentSource = R"(#version 450 core
in vec2 uv;
uniform sampler2D scene;
out vec4 result;
void main() { result = vec4(1.0 - texture(scene, uv).rgb, 1.0); }
)";

void Frame_PlainOpenGl(benchmark::State& state) {
    const bool postProcessed = state.range(0) != 0;
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    auto program = gfx::Program::Build(kVertexSource, kFragmentSource, &log);
    auto quadProgram = gfx::Program::Build(kQuadVertexSource, kQuadFragmentSource, &log);
    const gfx::VertexAttribute quadAttributes[] = {{0, 0, 0, gfx::AttributeFormat::kFloat2}};
    const std::vector<render::EngineVertex> vertices = bench::SquareVertices(kSide);
    const std::vector<std::vector<render::EngineVertex>> meshVertices(kMeshes, vertices);
    bench::StreamedDraws streamed;
    const float quad[8] = {-1, 1, 1, 1, -1, -1, 1, -1};
    auto quadLayout = gfx::VertexLayout::Create(quadAttributes);
    auto quadBuffer = gfx::Buffer::Create(sizeof quad, gfx::BufferUsage::kStatic);
    if (!streamed.Make(std::span(bench::kPositionNormal, 1)) || quadLayout == nullptr || quadBuffer == nullptr ||
        !quadBuffer->Write(0, quad, sizeof quad)) {
        state.SkipWithError("no plain buffers");
        return;
    }
    quadLayout->SetVertexBuffer(0, quadBuffer.get(), 0, 8);
    // The window's target, and the target of the viewport's size that the post-processed scene is
    // drawn into, with the same depth.
    bench::PlainTarget window, scene;
    auto sampler = gfx::Sampler::Create({});
    bench::PlainFence done;
    if (program == nullptr || quadProgram == nullptr || !window.Make(kWidth, kHeight) ||
        !scene.MakeSharingDepth(window, gfx::PixelFormat::kBgra8) || sampler == nullptr || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const int wvpAt = program->UniformLocation("worldViewProjection");
    const int tintAt = program->UniformLocation("tint");
    const int sceneAt = quadProgram->UniformLocation("scene");
    const render::Matrix4x4 projection = bench::PlainProjection(kWidth, kHeight, 90.0f);
    const gfx::ClearRequest clear = bench::PlainClear(0x000000, true);
    const float tint[4] = {0.25f, 0.5f, 1.0f, 1.0f};
    const int unit = 0;
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        (postProcessed ? scene : window).Begin(clear);
        gfx::BindProgram(program.get());
        program->SetFloats(tintAt, 4, 1, tint);
        for (int i = 0; i < kMeshes; ++i) {
            render::Matrix4x4 wvp;
            render::Mat4Multiply(wvp, bench::SquareGridWorld(i, 30.0f), projection);
            program->SetMatrices(wvpAt, 1, wvp.m, true);
            failed |= !streamed.Draw(meshVertices[static_cast<std::size_t>(i)], bench::kSquareIndices);
        }
        if (postProcessed) {
            gfx::BindFramebuffer(window.framebuffer.get());
            gfx::BindProgram(quadProgram.get());
            gfx::DepthStencilState noDepth;
            noDepth.depthTest = false;
            noDepth.depthWrite = false;
            gfx::ApplyDepthStencilState(noDepth, 0);
            quadProgram->SetInts(sceneAt, 1, 1, &unit);
            gfx::BindTexture(0, scene.colour.get());
            gfx::BindSampler(0, sampler.get());
            gfx::BindVertexLayout(quadLayout.get());
            gfx::DrawCall call;
            call.topology = gfx::Topology::kTriangleStrip;
            call.vertexCount = 4;
            failed |= !gfx::Draw(call);
            gfx::BindTexture(0, nullptr);
        }
        done.Wait();
    };
    frame();
    state.counters["triangles"] = TrianglesOf(frame);
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(Frame_PlainOpenGl)->ArgName("postprocess")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kEffectRatio =
    orv::bench::AddRatioLine({"1,000 meshes, one-pass effect / plain same GLSL", "Frame_EngineEffects/postprocess:0",
                              "Frame_PlainOpenGl/postprocess:0", 1.25});
const bool kPostProcessRatio =
    orv::bench::AddRatioLine({"post-processed frame / plain same GLSL", "Frame_EngineEffects/postprocess:1",
                              "Frame_PlainOpenGl/postprocess:1", 1.25});

}  // namespace
