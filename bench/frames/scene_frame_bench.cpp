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
// interleaved. Both sides are timed by the wall clock: the rasteriser's threads do part of every
// frame, and the engine waits for them asleep where the plain side polls its fence, so the main
// thread's processor time would compare different shares of the same work. The engine's frames are
// those of a settled scene (bench::SettleScene): the squares are drawn where they stand, as the plain
// side draws them.

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_entity.h"
#include "pipeline/draw/draw_item.h"
#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/programs.h"
#include "render/math/matrix_ops.h"
#include "scene/transforms/transform_commits.h"

namespace {

using namespace orv;
namespace gfx = platform::gfx;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kMeshes = 1000;
constexpr float kSide = 0.8f;
// The depth of the squares: the whole 40 x 25 grid in the camera's view, so that the engine culls
// none of them and both sides draw all 1,000 (at 30, 150 stood outside it).
constexpr float kDepth = 40.0f;

void Frame_SceneRenderer(benchmark::State& state) {
    const bool instanced = state.range(0) != 0;
    if (!bench::StartEngine(kWidth, kHeight)) {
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
            mesh = bench::MakeSquareMesh(kSide);
        }
        float x = 0, y = 0;
        bench::SquareGridAt(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, kDepth}, true);
        meshes.push_back(mesh);
    }
    bench::DeviceFence done;
    if (!done.ok()) {
        state.SkipWithError("no event query");
        return;
    }
    bench::SettleScene();
    bench::DrawWindowFrame(done);
    for (auto _ : state) bench::DrawWindowFrame(done);
    state.SetItemsProcessed(state.iterations() * kMeshes);
    // What the last frame drew: two triangles a square.
    state.counters["triangles"] = static_cast<double>(pipeline::TrianglesRenderedCount());
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
}
BENCHMARK(Frame_SceneRenderer)->ArgName("instances")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void Frame_PlainOpenGl(benchmark::State& state) {
    const bool instanced = state.range(0) != 0;
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    bench::PlainLitProgram lit;
    const bool built = lit.Build(&log);
    const std::vector<render::EngineVertex> vertices = bench::SquareVertices(kSide);
    // The meshes: each one's own vertices in memory, as the engine's surfaces hold them, streamed
    // at its draw. The instances: the one mesh's static buffers.
    const std::vector<std::vector<render::EngineVertex>> meshVertices(instanced ? 0 : kMeshes, vertices);
    bench::StreamedDraws streamed;
    bench::PlainMesh mesh;
    if (instanced ? !mesh.Make(bench::kPositionNormal, vertices.size(), std::size(bench::kSquareIndices)) ||
                        !mesh.Write(vertices, bench::kSquareIndices)
                  : !streamed.Make(bench::kPositionNormal)) {
        state.SkipWithError("no plain buffers");
        return;
    }
    bench::PlainTarget target;
    bench::PlainFence done;
    if (!built || !target.Make(kWidth, kHeight) || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    const render::Matrix4x4 projection = bench::PlainProjection(kWidth, kHeight);
    const gfx::ClearRequest clear = bench::PlainClear(0xA8A8A8, true);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        target.Begin(clear);
        lit.Bind();
        for (int i = 0; i < kMeshes; ++i) {
            lit.SetWorld(bench::SquareGridWorld(i, kDepth), projection);
            if (instanced) {
                gfx::BindVertexLayout(mesh.layout.get());
                gfx::IndexedDrawCall call;
                call.indexCount = 6;
                failed |= !gfx::DrawIndexed(call);
            } else {
                failed |= !streamed.Draw(meshVertices[static_cast<std::size_t>(i)], bench::kSquareIndices);
            }
        }
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(Frame_PlainOpenGl)->ArgName("instances")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kRatios =
    orv::bench::AddRatioLine({"1,000 meshes / plain streamed squares", "Frame_SceneRenderer/instances:0",
                              "Frame_PlainOpenGl/instances:0", 1.25}) &&
    orv::bench::AddRatioLine({"1,000 instances of one mesh / plain", "Frame_SceneRenderer/instances:1",
                              "Frame_PlainOpenGl/instances:1", 1.25});

}  // namespace
