// 1,000 boxes falling on a static floor for 300 ticks: through the engine (the body posts, the
// executor, the world step, the motion-state callbacks into the entities' double buffers and the
// copy-back into the entities) against the same world built and stepped directly with Bullet,
// every box's transform read back after each step. Building the scene is not timed.
//
// Without the physics thread the ratio is the engine's cost per tick. With the thread, the main
// thread's own processor time per tick (frame advance and copy-back; the step runs on the physics
// thread) is reported as a counter. The repetitions run interleaved.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/support/physics_worlds.h"
#include "bench/support/summary_lines.h"
#include "host/app/loop/physics_glue.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_groups.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/core/work_signal.h"
#include "physics/engine/physics_thread.h"
#include "scene/entities/entity_record.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;

constexpr int kBoxes = 1000;
constexpr int kTicks = 300;
constexpr float kDt = 1.0f / 60.0f;

btVector3 BoxPosition(int i) {
    return btVector3(static_cast<float>(i % 10) * 1.5f - 7.0f, 1.0f + static_cast<float>(i / 100) * 1.5f,
                     static_cast<float>((i / 10) % 10) * 1.5f - 7.0f);
}

// The processors the engine sees: with more than one it steps the physics on a thread of its own.
unsigned OneProcessor() { return 1; }
unsigned FourProcessors() { return 4; }

// The engine with its physics, a DX window placeholder and one world, for the length of a run.
class EngineScene {
 public:
    explicit EngineScene(bool thread)
        : physics_(thread ? &FourProcessors : &OneProcessor,
                   [] { return physics::StartPhysicsThread(&host::PhysicsThreadMain); }) {
        physics_.Start();
        physics::SetCollisions(1, 1);
        scene::InitWorld();
        Make({0, -1, 0}, {30, 1, 30}, 0.0f);
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 p = BoxPosition(i);
            boxes_.push_back(Make({p.x(), p.y(), p.z()}, {0.5f, 0.5f, 0.5f}, 1.0f));
        }
        if (physics_.engine().PhysicsThreadRunning() != thread) std::abort();
        // The bodies are added by the first executor run, which belongs to the first tick.
    }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    // One tick as the main-loop step runs it.
    void Tick() {
        physics::PhysicsEngineSubsystems& engine = physics_.engine();
        engine.PreparePhysicsFrame();
        if (engine.PhysicsThreadRunning()) {
            physics::WaitForPhysicsStep(engine.PhysicsFrameNumber());
        } else {
            host::RunQueuedPhysicsCommands();
            host::StepPhysicsWorlds();
        }
        host::ApplyPhysicsResults();
    }
    float FirstBoxY() const { return boxes_.front()->position.y; }

 private:
    static scene::EntityRecord* Make(render::Vector3 position, render::Vector3 size, float mass) {
        scene::EntityRecord* entity = scene::CreatePivot(nullptr);
        if (entity == nullptr) std::abort();
        scene::SetEntPosition(*entity, position, true);
        entity->body.mass = mass;
        physics::AttachEntPrimitiveShape(*entity, physics::PrimitiveShape::Box, size, false);
        physics::ApplyEntCollisionGroup(*entity, 1, false);
        return entity;
    }

    bench::EnginePhysics physics_;
    std::vector<scene::EntityRecord*> boxes_;
};

// The same world with plain Bullet calls: boxes built as the engine builds them.
class PlainScene {
 public:
    PlainScene() {
        Add(btVector3(0, -1, 0), btVector3(30, 1, 30), 0.0f);
        for (int i = 0; i < kBoxes; ++i) Add(BoxPosition(i), btVector3(0.5f, 0.5f, 0.5f), 1.0f);
        transforms_.resize(world_.BodyCount());
    }
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    void Tick() {
        world_.Step(kDt);
        for (std::size_t i = 0; i < world_.BodyCount(); ++i) world_.MotionState(i).getWorldTransform(transforms_[i]);
    }
    float FirstBoxY() const { return transforms_[1].getOrigin().y(); }

 private:
    void Add(const btVector3& position, const btVector3& size, float mass) {
        // The engine activates every body it adds, forced: a static body stays active too (the
        // library would leave it asleep), so its pairs with sleeping bodies are still tested.
        world_.AddEngineBox(position, size, mass)->activate(true);
    }

    bench::PlainBulletWorld world_;
    std::vector<btTransform> transforms_;
};

template <class Scene, class... Args>
void RunTicks(benchmark::State& state, Args... args) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(args...);
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) scene->Tick();
        benchmark::DoNotOptimize(scene->FirstBoxY());
        state.PauseTiming();
        if (scene->FirstBoxY() > 1.0f) state.SkipWithError("the first box did not fall onto the floor");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_tick"] =
        benchmark::Counter(static_cast<double>(kTicks) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineWithoutThread(benchmark::State& state) { RunTicks<EngineScene>(state, false); }
void EngineMainThreadWithThread(benchmark::State& state) { RunTicks<EngineScene>(state, true); }
void PlainBullet(benchmark::State& state) { RunTicks<PlainScene>(state); }

BENCHMARK(EngineWithoutThread)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineMainThreadWithThread)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBullet)->Unit(benchmark::kMillisecond);

const bool kRatio = bench::AddRatioLine(
    {"engine / plain Bullet, 300 ticks without the thread", "EngineWithoutThread", "PlainBullet", 1.1});
const bool kMainThread = bench::AddRatioLine(
    {"engine's main thread with the physics thread / plain Bullet", "EngineMainThreadWithThread", "PlainBullet", 1.1});

}  // namespace
