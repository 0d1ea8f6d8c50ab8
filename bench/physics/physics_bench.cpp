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

#include "bench/support/summary_lines.h"
#include "host/app/loop/physics_glue.h"
#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_groups.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/physics_engine.h"
#include "physics/bodies/physics_scene_ports.h"
#include "physics/bodies/physics_thread.h"
#include "physics/core/physics_locks.h"
#include "physics/core/work_signal.h"
#include "render/facade/frame/frame_state.h"
#include "scene/entity_record.h"
#include "scene/scene_graph.h"
#include "scene/scene_state.h"
#include "scene/transforms.h"
#include "scene/world_record.h"
#include "tests/support/dx_window_placeholder.h"

namespace {

using namespace orv;

constexpr int kBoxes = 1000;
constexpr int kTicks = 300;
constexpr float kDt = 1.0f / 60.0f;

btVector3 BoxPosition(int i) {
    return btVector3(static_cast<float>(i % 10) * 1.5f - 7.0f, 1.0f + static_cast<float>(i / 100) * 1.5f,
                     static_cast<float>((i / 10) % 10) * 1.5f - 7.0f);
}

unsigned g_processors = 1;

// The engine with its physics, a DX window placeholder and one world, for the length of a run.
class EngineScene {
 public:
    explicit EngineScene(bool thread) {
        g_processors = thread ? 4u : 1u;
        host::SetEngineSubsystems(&engine_);
        scene::ScenePorts ports;
        physics::FillPhysicsScenePorts(ports);
        ports.startPhysicsThread = [] { return physics::StartPhysicsThread(&host::PhysicsThreadMain); };
        ports.processorCount = [] { return g_processors; };
        scene::SetScenePorts(ports);
        render::facade::ResetFrameSettings();
        scene::Init3DEngineStartValues();
        physics::InitPhysics();
        physics::ClearCollisions();
        physics::SetCollisions(1, 1);
        scene::InitWorld();
        Make({0, -1, 0}, {30, 1, 30}, 0.0f);
        for (int i = 0; i < kBoxes; ++i) {
            const btVector3 p = BoxPosition(i);
            boxes_.push_back(Make({p.x(), p.y(), p.z()}, {0.5f, 0.5f, 0.5f}, 1.0f));
        }
        if (engine_.PhysicsThreadRunning() != thread) std::abort();
        // The bodies are added by the first executor run, which belongs to the first tick.
    }
    ~EngineScene() {
        scene::DeleteAllWorlds();
        engine_.WaitForPhysicsThreadStop();
        physics::JoinPhysicsThread();
        physics::ShutdownPhysics();
        scene::FreeScenePools();
        scene::SetScenePorts(scene::ScenePorts{});
        host::SetEngineSubsystems(nullptr);
    }
    EngineScene(const EngineScene&) = delete;
    EngineScene& operator=(const EngineScene&) = delete;

    // One tick as the main-loop step runs it.
    void Tick() {
        engine_.PreparePhysicsFrame();
        if (engine_.PhysicsThreadRunning()) {
            physics::WaitForPhysicsStep(engine_.PhysicsFrameNumber());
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

    physics::PhysicsEngineSubsystems engine_;
    orv::test::DxWindowPlaceholder dxWindows_{true};
    std::vector<scene::EntityRecord*> boxes_;
};

// The same world with plain Bullet calls: unit boxes scaled as the engine scales them, with the
// inertia of the scaled box, as the engine gives it.
class PlainScene {
 public:
    PlainScene() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
        world_.setGravity(btVector3(0, -10, 0));
        Add(btVector3(0, -1, 0), btVector3(30, 1, 30), 0.0f);
        for (int i = 0; i < kBoxes; ++i) Add(BoxPosition(i), btVector3(0.5f, 0.5f, 0.5f), 1.0f);
        transforms_.resize(bodies_.size());
    }
    ~PlainScene() {
        for (auto& body : bodies_) world_.removeRigidBody(body.get());
    }
    PlainScene(const PlainScene&) = delete;
    PlainScene& operator=(const PlainScene&) = delete;

    void Tick() {
        world_.stepSimulation(kDt, 0, kDt);
        for (std::size_t i = 0; i < bodies_.size(); ++i) motionStates_[i]->getWorldTransform(transforms_[i]);
    }
    float FirstBoxY() const { return transforms_[1].getOrigin().y(); }

 private:
    void Add(const btVector3& position, const btVector3& size, float mass) {
        // As the engine builds a body: the unit box scaled to its size, then its inertia.
        auto shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
        shape->setLocalScaling(size);
        btVector3 inertia(0, 0, 0);
        if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
        auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), position));
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, motion.get(), shape.get(), inertia));
        world_.addRigidBody(body.get(), 1, 1);
        // The engine activates every body it adds, forced: a static body stays active too (the
        // library would leave it asleep), so its pairs with sleeping bodies are still tested.
        body->activate(true);
        shapes_.push_back(std::move(shape));
        motionStates_.push_back(std::move(motion));
        bodies_.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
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
