// The price of culling and of sprites in one window frame of the scene renderer. First 10,000 lit
// meshes (one small square each) of which 1,000 are in view, drawn by the window walk of a DX window
// (queueing with the visibility tests, light gathering, render passes, the item draws through the
// Direct3D 9 device), against the 1,000 in view drawn with plain platform/gfx (OpenGL) calls: one
// lit program, one matrix upload and one draw per square. Then 5,000 sprites, each turned to the
// camera by its sprite render matrix, against the same camera-facing quads drawn by the plain
// calls. Both sides draw into a 320 x 240 target with depth, clear it first and wait for the frame
// to finish; a lone square or sprite is below the size the engine draws from GPU buffers, so each
// is drawn from memory through streaming buffers on both sides. The repetitions run interleaved.
// Both sides are timed by the wall clock: the rasteriser's threads do part of every frame, and the
// engine waits for them asleep (in its copy to the window) where the plain side polls its fence, so
// the main thread's processor time would compare different shares of the same work.
// On this machine a side's frames come in two levels some 3 ms apart that change from second to
// second with the host, whichever side runs; the program runs 15 rounds (not the programs' five),
// so that the median of the rounds' ratios does not hang on the few rounds whose two sides met
// different levels.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/engine_start.h"
#include "bench/support/plain_gl.h"
#include "bench/support/summary_lines.h"
#include "bench/support/window_frames.h"
#include "geometry/meshes/mesh_entity.h"
#include "geometry/sprites/sprites.h"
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
constexpr int kInView = 1000;
constexpr int kMeshes = 10000;
constexpr int kSprites = 5000;

constexpr float kSide = 0.8f;

// Where square i stands: the first 1,000 in a 40 x 25 grid at depth 40 in front of the camera, the
// others in rows far to the left and right of it, out of view.
void Place(int i, float& x, float& y) {
    if (i < kInView) {
        bench::SquareGridAt(i, x, y);
        return;
    }
    const int j = i - kInView;
    x = (j % 2 == 0 ? -1.0f : 1.0f) * (200.0f + static_cast<float>(j / 2 % 100));
    y = static_cast<float>(j / 200) - 12.0f;
}
// Where sprite i stands: a 100 x 50 grid at depth 60.
void PlaceSprite(int i, float& x, float& y) {
    x = (static_cast<float>(i % 100) - 49.5f) * 0.6f;
    y = (static_cast<float>(i / 100) - 24.5f) * 0.6f;
}
constexpr float kSpriteDepth = 60.0f;
constexpr float kGridDepth = 40.0f;
constexpr float kSpriteScale = 0.25f;

const bool kRounds = bench::SetDefaultRounds(15);

// Window frames as the rendering main-loop step draws them, of a settled scene: the tick in which
// the entities were placed is over, so each frame draws them where they stand.
void RunEngineFrames(benchmark::State& state, int items) {
    bench::DeviceFence done;
    if (!done.ok()) {
        state.SkipWithError("no event query");
        return;
    }
    bench::SettleScene();
    auto frame = [&] { bench::DrawWindowFrame(done); };
    frame();
    for (auto _ : state) frame();
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["triangles"] = static_cast<double>(pipeline::TrianglesRenderedCount());
}

void Culled_SceneRenderer(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    std::vector<geometry::MeshEntity*> meshes;
    for (int i = 0; i < kMeshes; ++i) {
        geometry::MeshEntity* mesh = bench::MakeSquareMesh(kSide);
        float x = 0, y = 0;
        Place(i, x, y);
        scene::SetEntPosition(*mesh, {x, y, kGridDepth}, true);
        meshes.push_back(mesh);
    }
    RunEngineFrames(state, kInView);
    for (auto it = meshes.rbegin(); it != meshes.rend(); ++it) geometry::DestroyMeshEnt(**it);
}
BENCHMARK(Culled_SceneRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

void Sprites_SceneRenderer(benchmark::State& state) {
    if (!bench::StartEngine(kWidth, kHeight)) {
        state.SkipWithError("no engine device");
        return;
    }
    std::vector<geometry::MeshEntity*> sprites;
    for (int i = 0; i < kSprites; ++i) {
        geometry::MeshEntity* sprite = geometry::CreateSprite(nullptr);
        if (sprite == nullptr) {
            state.SkipWithError("no sprite");
            return;
        }
        geometry::ApplySpriteScale(*sprite, kSpriteScale, kSpriteScale);
        float x = 0, y = 0;
        PlaceSprite(i, x, y);
        scene::SetEntPosition(*sprite, {x, y, kSpriteDepth}, true);
        sprites.push_back(sprite);
    }
    RunEngineFrames(state, kSprites);
    for (auto it = sprites.rbegin(); it != sprites.rend(); ++it) geometry::DestroyMeshEnt(**it);
}
BENCHMARK(Sprites_SceneRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain side draws `count` squares, the world matrix of square i from `place`; each from
// memory through streaming buffers, as the engine draws a lone small surface.
template <class PlaceFn>
void PlainFrames(benchmark::State& state, int count, PlaceFn place) {
    if (!bench::OpenPlainContext(state)) return;
    gfx::CurrentContext setup;
    std::string log;
    bench::PlainLitProgram lit;
    const bool built = lit.Build(&log);
    const std::vector<render::EngineVertex> vertices = bench::SquareVertices(kSide);
    // Each mesh's own vertices in memory, as the engine's surfaces hold them.
    const std::vector<std::vector<render::EngineVertex>> meshVertices(static_cast<std::size_t>(count), vertices);
    bench::StreamedDraws streamed;
    if (!streamed.Make(bench::kPositionNormal)) {
        state.SkipWithError("no plain buffers");
        return;
    }
    bench::PlainTarget target;
    bench::PlainFence done;
    if (!built || !target.Make(kWidth, kHeight) || !done.Make()) {
        state.SkipWithError(("no plain pipeline: " + log).c_str());
        return;
    }
    // The projection of the engine's default camera (zoom 2: a 45-degree vertical field of view).
    const render::Matrix4x4 projection = bench::PlainProjection(kWidth, kHeight);
    const gfx::ClearRequest clear = bench::PlainClear(0xA8A8A8, true);
    bool failed = false;
    auto frame = [&] {
        gfx::CurrentContext context;
        target.Begin(clear);
        lit.Bind();
        for (int i = 0; i < count; ++i) {
            lit.SetWorld(place(i), projection);
            failed |= !streamed.Draw(meshVertices[static_cast<std::size_t>(i)], bench::kSquareIndices);
        }
        done.Wait();
    };
    frame();
    for (auto _ : state) frame();
    if (failed) state.SkipWithError("a draw failed");
    state.SetItemsProcessed(state.iterations() * count);
}
void Culled_PlainOpenGl(benchmark::State& state) {
    PlainFrames(state, kInView, [](int i) { return bench::SquareGridWorld(i, kGridDepth); });
}
BENCHMARK(Culled_PlainOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The camera-facing quad of a sprite: scaled, turned by the camera's rotation (the identity here)
// and placed at the sprite's position, in view space; the square's corners are 0.4 from its centre
// where the sprite template's are 1, so the scale makes them the same size on screen.
void Sprites_PlainOpenGl(benchmark::State& state) {
    PlainFrames(state, kSprites, [](int i) {
        render::Matrix4x4 rotation;
        render::Mat4Identity(rotation);
        render::Matrix4x4 world;
        render::Mat4Identity(world);
        world(0, 0) = world(1, 1) = kSpriteScale / 0.4f;
        render::Mat3x3Multiply(world, world, rotation);
        PlaceSprite(i, world(3, 0), world(3, 1));
        world(3, 2) = kSpriteDepth;
        world(3, 3) = 1.0f;
        return world;
    });
}
BENCHMARK(Sprites_PlainOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kCulledRatio = orv::bench::AddRatioLine(
    {"10,000 meshes, 1,000 in view / 1,000 plain", "Culled_SceneRenderer", "Culled_PlainOpenGl", 1.25});
const bool kSpriteRatio = orv::bench::AddRatioLine(
    {"5,000 sprites / plain facing quads", "Sprites_SceneRenderer", "Sprites_PlainOpenGl", 1.25});

}  // namespace
