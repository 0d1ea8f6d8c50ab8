// Contacts and character sweeps. 1,000 boxes with feedback resting on a floor (kept awake): each
// tick the step and, per box, CountCollisions and CollisionHitEnt through a table bound with
// validating entries, against the same scene in a world with the library's plain solver whose
// manifolds are read directly for the same two answers. And 200 characters walking a mesh floor:
// each tick every character moved through PositionEnt, the executor's sweep pass and the
// hand-over of the results, against the same convexSweepTest calls made directly: each sweeps the
// character's own shape and skips the character's own body, as the engine's sweep does. Both sides count their sweeps
// per tick (one per character, or the run fails). Building the scenes is not timed; the repetitions run interleaved.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <mutex>
#include <vector>

#include "bench/support/physics_worlds.h"
#include "bench/support/summary_lines.h"
#include "bench/support/validating_cells.h"
#include "host/app/loop/physics_glue.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/ports/character_ports.h"
#include "physics/characters/sweep_moves.h"
#include "physics/characters/sweep_pass.h"
#include "physics/contacts/contact_hook.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/meshes/mesh_collision_data.h"
#include "scene/entities/entity_record.h"
#include "scene/transforms/transform_commits.h"
#include "scene/worlds/world_record.h"

namespace {

using namespace orv;

constexpr int kBoxes = 1000;
constexpr int kCharacters = 200;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kGrid = 60;  // quads a side of the mesh floor

// Box i of the grid: 1 x 1 x 1, 1.5 apart, resting on the floor.
btVector3 BoxAt(int i) {
    return btVector3(static_cast<float>(i % 32) * 1.5f - 24.0f, 0.5f, static_cast<float>(i / 32) * 1.5f - 24.0f);
}
btVector3 CharacterAt(int i) {
    return btVector3(static_cast<float>(i % 20) * 2.0f - 20.0f, 0.51f, static_cast<float>(i / 20) * 2.0f - 10.0f);
}

class Scene {
 public:
    Scene() {
        physics::ExecutorPorts executor;
        bench::EnginePhysics::UseMeshShapes(executor);
        physics::CharacterPorts characters;
        physics::FillCharacterPorts(characters);
        physics::SetCharacterPorts(characters);
        physics::FillContactExecutorPorts(executor);
        physics::FillCharacterExecutorPorts(executor);
        physics::SetExecutorPorts(executor);
        physics_.Start();
        const client::CommandCells& cmd = bench::ValidatingCells();
        cmd.SetCollisions(1, 1, 0, 0, 0);
        // The contact world.
        contactWorld_ = scene::InitWorld();
        MakeBox(cmd, btVector3(0, -1, 0), btVector3(30, 1, 30), 0.0f);
        for (int i = 0; i < kBoxes; ++i) boxes_.push_back(MakeBox(cmd, BoxAt(i), btVector3(0.5f, 0.5f, 0.5f), 1.0f));
        for (std::uintptr_t b : boxes_) cmd.SetEntHasFeedback(b, 1, 0);
        // The character world, its floor a mesh.
        characterWorld_ = scene::InitWorld();
        scene::SetCurrentWorld(*characterWorld_);
        const std::uintptr_t mesh = cmd.MakeMesh(0);
        const std::uintptr_t surface = cmd.MakeSurface(mesh, 0);
        for (int j = 0; j <= kGrid; ++j)
            for (int i = 0; i <= kGrid; ++i)
                cmd.AddSurfaceVertex(surface, -30.0f + 60.0f * i / kGrid, 0, -30.0f + 60.0f * j / kGrid, 0, 0);
        for (int j = 0; j < kGrid; ++j)
            for (int i = 0; i < kGrid; ++i) {
                const int v = j * (kGrid + 1) + i;
                cmd.AddSurfaceTriangle(surface, v, v + 1, v + kGrid + 2);
                cmd.AddSurfaceTriangle(surface, v, v + kGrid + 2, v + kGrid + 1);
            }
        cmd.AddEntMeshShape(mesh, 0);
        cmd.CollisionEnt(mesh, 1, 0);
        for (int i = 0; i < kCharacters; ++i) {
            const btVector3 at = CharacterAt(i);
            const std::uintptr_t h = cmd.MakePivot(0);
            cmd.PositionEnt(h, at.x(), at.y(), at.z(), 1);
            cmd.SetEntCharacterGravityFactor(h, 0, 0);
            cmd.AddEntSphereShape(h, 0.5f, 0);
            cmd.SetEntShapeAsCharacter(h, 1, 0);
            cmd.CollisionEnt(h, 1, 0);
            characters_.push_back(h);
        }
        physics::PhysicsEngineSubsystems& engine = physics_.engine();
        engine.PreparePhysicsFrame();
        engine.RunPhysicsCommandExecutor();
        engine.StepEveryPhysicsWorld(kDt);
        // Kept awake, so that every tick solves every contact.
        std::lock_guard step(physics::StepLock());
        for (std::uintptr_t b : boxes_) BodyOf(b)->forceActivationState(DISABLE_DEACTIVATION);
    }
    ~Scene() = default;  // lives until the process ends
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static physics::xrRigidBody* BodyOf(std::uintptr_t h) {
        return static_cast<physics::xrMotionState*>(reinterpret_cast<scene::EntityRecord*>(h)->body.motionState)->body;
    }
    physics::xrDiscreteDynamicsWorld& ContactWorld() { return *contactWorld_->physicsWorld; }
    physics::xrDiscreteDynamicsWorld& CharacterWorld() { return *characterWorld_->physicsWorld; }

    bench::EnginePhysics physics_{[] { return 1u; }};
    scene::WorldRecord* contactWorld_ = nullptr;
    scene::WorldRecord* characterWorld_ = nullptr;
    std::vector<std::uintptr_t> boxes_, characters_;

 private:
    static std::uintptr_t MakeBox(const client::CommandCells& cmd, const btVector3& at, const btVector3& half,
                                  float mass) {
        const std::uintptr_t h = cmd.MakePivot(0);
        cmd.PositionEnt(h, at.x(), at.y(), at.z(), 1);
        cmd.AddEntBoxShape(h, half.x(), half.y(), half.z(), 0);
        cmd.CollisionEnt(h, 1, 0);
        cmd.SetEntMass(h, mass, 0);
        return h;
    }
};

Scene& TheScene() {
    static Scene* scene = new Scene;
    return *scene;
}

// The same boxes in a world of the library's own objects and plain solver.
class PlainWorld {
 public:
    PlainWorld() {
        Add(btVector3(0, -1, 0), btVector3(30, 1, 30), 0.0f);
        for (int i = 0; i < kBoxes; ++i) Add(BoxAt(i), btVector3(0.5f, 0.5f, 0.5f), 1.0f);
        world_.Step(kDt);
        for (std::size_t i = 0; i < world_.BodyCount(); ++i) world_.Body(i).forceActivationState(DISABLE_DEACTIVATION);
    }
    PlainWorld(const PlainWorld&) = delete;
    PlainWorld& operator=(const PlainWorld&) = delete;

    // One step, then per box its point count and its first partner, read from the manifolds.
    double StepAndRead() {
        world_.Step(kDt);
        for (auto& c : counts_) c = {0, nullptr};
        btDispatcher& dispatcher = *world_.world().getDispatcher();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            const int points = manifold->getNumContacts();
            if (points == 0) continue;
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
                const int index = self->getUserIndex();
                if (index <= 0) continue;
                Count& c = counts_[index];
                if (c.first == nullptr) c.first = other;
                c.points += points;
            }
        }
        double sum = 0;
        for (int i = 1; i <= kBoxes; ++i) sum += counts_[i].points + (counts_[i].first != nullptr ? 1 : 0);
        return sum;
    }

 private:
    // A box of the library's own shape, numbered by its user index (the floor 0, the boxes from 1).
    void Add(const btVector3& at, const btVector3& half, float mass) {
        const int index = static_cast<int>(world_.BodyCount());
        world_.AddBody(std::make_unique<btBoxShape>(half), at, mass)->setUserIndex(index);
    }
    struct Count {
        int points;
        const btCollisionObject* first;
    };
    bench::PlainBulletWorld world_;
    std::vector<Count> counts_ = std::vector<Count>(kBoxes + 1);
};

void EngineContacts(benchmark::State& state) {
    Scene& s = TheScene();
    const client::CommandCells& cmd = bench::ValidatingCells();
    double sum = 0;
    for (auto _ : state) {
        {
            std::lock_guard step(physics::StepLock());
            physics::StepPhysicsWorld(s.ContactWorld(), kDt);
            physics::Counters().tickCounter.fetch_add(1, std::memory_order_acq_rel);
        }
        for (std::uintptr_t b : s.boxes_) sum += cmd.CountCollisions(b) + (cmd.CollisionHitEnt(b, 0) != 0 ? 1 : 0);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["contacts_per_box"] = sum / (static_cast<double>(state.iterations()) * kBoxes) - 1;
}

void PlainContacts(benchmark::State& state) {
    static PlainWorld* world = new PlainWorld;
    double sum = 0;
    for (auto _ : state) sum += world->StepAndRead();
    benchmark::DoNotOptimize(sum);
    state.counters["contacts_per_box"] = sum / (static_cast<double>(state.iterations()) * kBoxes) - 1;
}

// Both sides make one sweep per character and tick; a side that made another number fails the run.
void ReportSweeps(benchmark::State& state, std::uint64_t sweeps) {
    const double perTick = static_cast<double>(sweeps) / static_cast<double>(state.iterations());
    state.counters["sweeps_per_tick"] = perTick;
    if (perTick != kCharacters) state.SkipWithError("not one sweep per character and tick");
}

// Every character a step along x and back on alternate ticks.
void EngineCharacters(benchmark::State& state) {
    Scene& s = TheScene();
    const client::CommandCells& cmd = bench::ValidatingCells();
    // Away from where the last run left them: a request to where a character already is makes no
    // sweep.
    render::Vector3 first{};
    scene::GetEntPosition(*reinterpret_cast<scene::EntityRecord*>(s.characters_[0]), first, true);
    float dx = first.x > CharacterAt(0).x() + 0.025f ? 0.0f : 0.05f;
    const std::uint64_t sweepsBefore = physics::ConvexSweepCount();
    for (auto _ : state) {
        for (int i = 0; i < kCharacters; ++i) {
            const btVector3 at = CharacterAt(i);
            cmd.PositionEnt(s.characters_[i], at.x() + dx, at.y(), at.z(), 1);
        }
        s.physics_.engine().PreparePhysicsFrame();
        host::RunQueuedPhysicsCommands();
        host::ApplyPhysicsResults();
        dx = dx > 0.0f ? 0.0f : 0.05f;
    }
    ReportSweeps(state, physics::ConvexSweepCount() - sweepsBefore);
}

// The closest hit that is not the sweeping character's own body (group 1 collides with itself).
struct OthersCallback : btCollisionWorld::ClosestConvexResultCallback {
    OthersCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

void DirectSweeps(benchmark::State& state) {
    Scene& s = TheScene();
    btCollisionWorld& world = s.CharacterWorld();
    // Each character's own body and shape, gathered before the timing: the engine's sweep context
    // keeps both at hand the same way.
    std::vector<const btCollisionObject*> bodies;
    std::vector<const btConvexShape*> shapes;
    for (std::uintptr_t h : s.characters_) {
        bodies.push_back(Scene::BodyOf(h));
        shapes.push_back(static_cast<const btConvexShape*>(Scene::BodyOf(h)->getCollisionShape()));
    }
    double sum = 0;
    std::uint64_t sweeps = 0;
    float dx = 0.05f;
    for (auto _ : state) {
        std::lock_guard step(physics::StepLock());
        for (int i = 0; i < kCharacters; ++i) {
            const btVector3 at = CharacterAt(i);
            const btVector3 from = dx > 0.0f ? at : at + btVector3(0.05f, 0, 0);
            const btVector3 to = at + btVector3(dx, 0, 0);
            OthersCallback callback(from, to, bodies[i]);
            callback.m_collisionFilterGroup = 1;
            callback.m_collisionFilterMask = 1;
            world.convexSweepTest(shapes[i], btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), callback, 0.0f);
            ++sweeps;
            sum += callback.hasHit() ? callback.m_closestHitFraction : 1.0f;
        }
        dx = dx > 0.0f ? 0.0f : 0.05f;
    }
    benchmark::DoNotOptimize(sum);
    ReportSweeps(state, sweeps);
}

BENCHMARK(EngineContacts)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainContacts)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCharacters)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectSweeps)->Unit(benchmark::kMillisecond);

const bool kContactRatio =
    bench::AddRatioLine({"1,000 boxes: step + CountCollisions and CollisionHitEnt / plain solver + manifolds read",
                         "EngineContacts", "PlainContacts", 1.1});
const bool kSweepRatio =
    bench::AddRatioLine({"200 characters walking a mesh: PositionEnt, sweep pass, hand-over / convexSweepTest direct",
                         "EngineCharacters", "DirectSweeps", 1.1});

}  // namespace
