// 200 chains of five hinged boxes hanging from static anchors swing for 600 ticks: through the
// engine (each box the child of the one before, jointed by SetEntConstraintKind 3 through a command
// table bound with validating entries; each tick the executor, the step, the callbacks and the
// copy-back, without the physics thread) against the same chains built and stepped directly by
// Bullet, with the hinges the engine makes (pivots at the parent's origin, the same axis, the same
// limits). Building the scene is not timed; the repetitions run interleaved.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/handles.h"
#include "bench/support/physics_worlds.h"
#include "bench/support/summary_lines.h"
#include "bench/support/validating_cells.h"
#include "host/app/loop/physics_glue.h"
#include "physics/core/executor_ports.h"
#include "physics/joints/entity_constraints.h"
#include "physics/joints/ports/constraint_ports.h"
#include "scene/entities/entity_record.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;

constexpr int kChains = 200;
constexpr int kLinks = 5;
constexpr int kTicks = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kHalf = 0.4f;

// Chain c hangs from (0, 10, 2c); link k (1..5) starts at x = k, level with its anchor.
btVector3 LinkPosition(int chain, int link) {
    return btVector3(static_cast<float>(link), 10.0f, 2.0f * static_cast<float>(chain));
}

class EngineChains {
 public:
    EngineChains() {
        physics::ConstraintPorts constraints;
        physics::FillConstraintPorts(constraints);
        physics::SetConstraintPorts(constraints);
        physics::ExecutorPorts executor;
        physics::FillConstraintExecutorPorts(executor);
        physics::SetExecutorPorts(executor);
        physics_.Start();
        const client::CommandCells& cmd = bench::ValidatingCells();
        cmd.SetCollisions(1, 1, 0, 0, 0);
        scene::InitWorld();
        for (int c = 0; c < kChains; ++c) {
            std::uintptr_t parent = Make(cmd, LinkPosition(c, 0), 0.0f, 0);
            for (int k = 1; k <= kLinks; ++k) {
                parent = Make(cmd, LinkPosition(c, k), 1.0f, parent);
                cmd.SetEntConstraintKind(parent, 3, 0);
                links_.push_back(parent);
            }
        }
    }
    EngineChains(const EngineChains&) = delete;
    EngineChains& operator=(const EngineChains&) = delete;

    void Tick() {
        physics_.engine().PreparePhysicsFrame();
        host::RunQueuedPhysicsCommands();
        host::StepPhysicsWorlds();
        host::ApplyPhysicsResults();
    }
    // How far the links are from where they started, on average: the chains must have swung.
    float MeanDisplacement() {
        float sum = 0;
        for (std::size_t i = 0; i < links_.size(); ++i) {
            render::Vector3 p{};
            scene::GetEntPosition(*FromHandle<scene::EntityRecord>(links_[i]), p, true);
            sum += (btVector3(p.x, p.y, p.z) -
                    LinkPosition(static_cast<int>(i) / kLinks, static_cast<int>(i) % kLinks + 1))
                       .length();
        }
        return sum / static_cast<float>(links_.size());
    }

 private:
    static std::uintptr_t Make(const client::CommandCells& cmd, const btVector3& p, float mass, std::uintptr_t parent) {
        const std::uintptr_t h = cmd.MakePivot(parent);
        cmd.PositionEnt(h, p.x(), p.y(), p.z(), 1);
        cmd.AddEntBoxShape(h, kHalf, kHalf, kHalf, 0);
        cmd.SetEntMass(h, mass, 0);
        cmd.CollisionEnt(h, 1, 0);
        return h;
    }

    bench::EnginePhysics physics_{[] { return 1u; }};
    std::vector<std::uintptr_t> links_;
};

class PlainChains {
 public:
    PlainChains() {
        for (int c = 0; c < kChains; ++c) {
            btRigidBody* parent = Add(LinkPosition(c, 0), 0.0f);
            for (int k = 1; k <= kLinks; ++k) {
                btRigidBody* link = Add(LinkPosition(c, k), 1.0f);
                // The joint at the parent's origin, about (0, 1, 0) x (parent - link) = z.
                const btVector3 axis(0, 0, 1);
                auto hinge = std::make_unique<btHingeConstraint>(*parent, *link, btVector3(0, 0, 0),
                                                                 btVector3(-1, 0, 0), axis, axis, false);
                hinge->setLimit(btNormalizeAngle(-SIMD_PI), btNormalizeAngle(SIMD_PI), 0.7f, 0.3f, 0.5f);
                world_.world().addConstraint(hinge.get(), true);
                hinges_.push_back(std::move(hinge));
                links_.push_back(link);
                parent = link;
            }
        }
    }
    ~PlainChains() {
        for (auto& hinge : hinges_) world_.world().removeConstraint(hinge.get());
    }
    PlainChains(const PlainChains&) = delete;
    PlainChains& operator=(const PlainChains&) = delete;

    void Tick() {
        world_.Step(kDt);
        for (std::size_t i = 0; i < world_.BodyCount(); ++i) world_.MotionState(i).getWorldTransform(transform_);
    }
    float MeanDisplacement() {
        float sum = 0;
        for (std::size_t i = 0; i < links_.size(); ++i)
            sum += (links_[i]->getWorldTransform().getOrigin() -
                    LinkPosition(static_cast<int>(i) / kLinks, static_cast<int>(i) % kLinks + 1))
                       .length();
        return sum / static_cast<float>(links_.size());
    }

 private:
    btRigidBody* Add(const btVector3& position, float mass) {
        return world_.AddEngineBox(position, btVector3(kHalf, kHalf, kHalf), mass);
    }

    bench::PlainBulletWorld world_;
    std::vector<std::unique_ptr<btHingeConstraint>> hinges_;
    std::vector<btRigidBody*> links_;
    btTransform transform_;
};

template <class Chains>
void RunTicks(benchmark::State& state) {
    float moved = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto chains = std::make_unique<Chains>();
        state.ResumeTiming();
        for (int t = 0; t < kTicks; ++t) chains->Tick();
        state.PauseTiming();
        moved = chains->MeanDisplacement();
        chains.reset();
        state.ResumeTiming();
    }
    if (!(moved > 0.5f)) state.SkipWithError(("the chains did not swing: " + std::to_string(moved)).c_str());
    state.counters["us_per_tick"] =
        benchmark::Counter(static_cast<double>(kTicks) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineHingeChains(benchmark::State& state) { RunTicks<EngineChains>(state); }
void PlainBulletHingeChains(benchmark::State& state) { RunTicks<PlainChains>(state); }

BENCHMARK(EngineHingeChains)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBulletHingeChains)->Unit(benchmark::kMillisecond);

const bool kRatio = bench::AddRatioLine(
    {"engine / plain Bullet, 200 chains of 5 hinged boxes", "EngineHingeChains", "PlainBulletHingeChains", 1.1});

}  // namespace
