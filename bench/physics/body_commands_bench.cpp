// 1,000 dynamic boxes on a static floor: each tick every box gets ApplyEntCentralForce and its
// GetEntLinearVelocityX/Y/Z through a command table bound with validating entries, then the tick
// runs (executor, step, callbacks, copy-back, without the physics thread), against
// applyCentralForce and getLinearVelocity on the same world driven directly by Bullet. Building the
// scene is not timed; the repetitions run interleaved.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/support/physics_worlds.h"
#include "bench/support/summary_lines.h"
#include "bench/support/validating_cells.h"
#include "host/app/loop/physics_glue.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;

constexpr int kBoxes = 1000;
constexpr int kTicks = 120;
constexpr float kDt = 1.0f / 60.0f;

btVector3 BoxPosition(int i) {
    return btVector3(static_cast<float>(i % 10) * 1.5f - 7.0f, 1.0f + static_cast<float>(i / 100) * 1.5f,
                     static_cast<float>((i / 10) % 10) * 1.5f - 7.0f);
}

// The force of tick t on box i: small sideways pushes that keep every box awake.
btVector3 Force(int i, int t) { return btVector3(static_cast<float>((i + t) % 3) - 1.0f, 2.0f, 0.5f); }

class EngineScene {
 public:
    EngineScene() {
        physics_.Start();
        const client::CommandCells& cmd = bench::ValidatingCells();
        cmd.SetCollisions(1, 1, 0, 0, 0);
        scene::InitWorld();
        Make(cmd, {0, -1, 0}, {30, 1, 30}, 0.0f);
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 p = BoxPosition(i);
            boxes_.push_back(Make(cmd, {p.x(), p.y(), p.z()}, {0.5f, 0.5f, 0.5f}, 1.0f));
        }
    }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    void Tick(int t) {
        const client::CommandCells& cmd = bench::ValidatingCells();
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 f = Force(i, t);
            cmd.ApplyEntCentralForce(boxes_[i], f.x(), f.y(), f.z(), 0);
            sum_ += cmd.GetEntLinearVelocityX(boxes_[i]) + cmd.GetEntLinearVelocityY(boxes_[i]) +
                    cmd.GetEntLinearVelocityZ(boxes_[i]);
        }
        physics_.engine().PreparePhysicsFrame();
        host::RunQueuedPhysicsCommands();
        host::StepPhysicsWorlds();
        host::ApplyPhysicsResults();
    }
    float Sum() const { return sum_; }

 private:
    static std::uintptr_t Make(const client::CommandCells& cmd, render::Vector3 p, render::Vector3 size, float mass) {
        const std::uintptr_t h = cmd.MakePivot(0);
        cmd.PositionEnt(h, p.x, p.y, p.z, 1);
        cmd.AddEntBoxShape(h, size.x, size.y, size.z, 0);
        cmd.SetEntMass(h, mass, 0);
        cmd.CollisionEnt(h, 1, 0);
        return h;
    }

    bench::EnginePhysics physics_{[] { return 1u; }};
    std::vector<std::uintptr_t> boxes_;
    float sum_ = 0;
};

class PlainScene {
 public:
    PlainScene() {
        Add(btVector3(0, -1, 0), btVector3(30, 1, 30), 0.0f);
        for (int i = 0; i < kBoxes; ++i) Add(BoxPosition(i), btVector3(0.5f, 0.5f, 0.5f), 1.0f);
    }
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    void Tick(int t) {
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody& body = world_.Body(static_cast<std::size_t>(i) + 1);
            body.activate(false);
            body.applyCentralForce(Force(i, t));
            const btVector3& v = body.getLinearVelocity();
            sum_ += v.x() + v.y() + v.z();
        }
        world_.Step(kDt);
        for (std::size_t i = 0; i < world_.BodyCount(); ++i) world_.MotionState(i).getWorldTransform(transform_);
    }
    float Sum() const { return sum_; }

 private:
    void Add(const btVector3& position, const btVector3& size, float mass) {
        // The engine activates every body it adds, forced: a static body stays active too (the
        // library would leave it asleep), so its pairs with sleeping bodies are still tested.
        world_.AddEngineBox(position, size, mass)->activate(true);
    }

    bench::PlainBulletWorld world_;
    btTransform transform_;
    float sum_ = 0;
};

template <class Scene>
void RunTicks(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) scene->Tick(t);
        benchmark::DoNotOptimize(scene->Sum());
        state.PauseTiming();
        if (!std::isfinite(scene->Sum())) state.SkipWithError("a velocity read was not finite");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_tick"] =
        benchmark::Counter(static_cast<double>(kTicks) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineCommands(benchmark::State& state) { RunTicks<EngineScene>(state); }
void PlainBullet(benchmark::State& state) { RunTicks<PlainScene>(state); }

BENCHMARK(EngineCommands)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBullet)->Unit(benchmark::kMillisecond);

const bool kRatio =
    bench::AddRatioLine({"commands and tick / plain Bullet, 1,000 pushed boxes", "EngineCommands", "PlainBullet", 1.1});

}  // namespace
