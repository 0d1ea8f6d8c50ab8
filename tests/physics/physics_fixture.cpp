/*
 * Builds a complete physics environment around each test and drives it one tick at a time. SetUp
 * joins scene, meshes, joints, characters and the executor through port tables, then creates the
 * world; TearDown stops the stepping, checks that the tracked lists and counts are empty and puts
 * default ports back. A test changes entities in between and calls Tick, which gets them stepped
 * on either the physics thread or the calling one and then applies the results.
 */
#include "tests/physics/physics_fixture.h"

#include <mutex>

#include "geometry/meshes/mesh_entity.h"
#include "geometry/meshes/mesh_ports.h"
#include "host/app/loop/physics_glue.h"
#include "physics/bodies/collision_groups.h"
#include "physics/characters/sweep_pass.h"
#include "physics/contacts/contact_hook.h"
#include "physics/core/executor_ports.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/queued_body.h"
#include "physics/core/step_executor.h"
#include "physics/core/work_signal.h"
#include "physics/engine/physics_scene_ports.h"
#include "physics/engine/physics_thread.h"
#include "physics/joints/entity_constraints.h"
#include "physics/joints/ports/constraint_ports.h"
#include "physics/meshes/mesh_collision_data.h"
#include "physics/rays/ray_queries.h"
#include "render/facade/frame/frame_state.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics::test {
namespace {

// At namespace scope because the port hook that reads it is a lambda without captures. It outlives
// a test, so TearDown sets it back to 1.
unsigned g_processors = 1;

}  // namespace

void PhysicsTest::UseThread(bool thread) { g_processors = thread ? 4u : 1u; }

void PhysicsTest::SetUp() {
    host::SetEngineSubsystems(&engine);
    scene::ScenePorts ports;
    FillPhysicsScenePorts(ports);
    // Assigned after FillPhysicsScenePorts, so the filler cannot overwrite these entries.
    ports.startPhysicsThread = [] { return StartPhysicsThread(&host::PhysicsThreadMain); };
    // Reads the number at each call, so UseThread still has an effect after the ports are
    // installed.
    ports.processorCount = [] { return g_processors; };
    // Meshes destroy their own kind, as the runtime has them do.
    ports.destroyKindEntity = [](scene::EntityRecord& entity) { return geometry::DestroyMeshKindEntity(entity); };
    scene::SetScenePorts(ports);
    geometry::MeshPorts meshes;
    FillMeshShapePorts(meshes);
    geometry::SetMeshPorts(meshes);
    MeshShapePorts meshShapes;
    FillMeshShapeBodyPorts(meshShapes);
    SetMeshShapePorts(meshShapes);
    ConstraintPorts constraints;
    FillConstraintPorts(constraints);
    SetConstraintPorts(constraints);
    CharacterPorts characters;
    FillCharacterPorts(characters);
    SetCharacterPorts(characters);
    // One table goes through all the fillers and is installed only once each has added its part.
    ExecutorPorts executor;
    FillMeshShapeExecutorPorts(executor);
    FillRayExecutorPorts(executor);
    FillConstraintExecutorPorts(executor);
    FillContactExecutorPorts(executor);
    FillCharacterExecutorPorts(executor);
    SetExecutorPorts(executor);
    render::facade::ResetFrameSettings();
    scene::Init3DEngineStartValues();
    InitPhysics();
    ClearCollisions();
    // Created last, since the first world may already start the physics thread through the ports
    // set above. A null world fails SetUp, and the test body is skipped while TearDown still runs.
    world = scene::InitWorld();
    ASSERT_NE(world, nullptr);
}

void PhysicsTest::TearDown() {
    scene::DeleteAllWorlds();
    engine.WaitForPhysicsThreadStop();
    // Joined before the leftover commands run, so the main thread drains the queue alone and the
    // checks below see its final state.
    JoinPhysicsThread();
    RunQueuedPhysicsCommands();
    // These are EXPECT checks, so one leak does not hide the others or skip the cleanup further
    // down.
    EXPECT_EQ(LiveQueuedBodyCount(), 0u) << "a motion state outlived its entity";
    EXPECT_EQ(LivePhysicsWorldCount(), 0u) << "a physics world outlived its 3D world";
    EXPECT_FALSE(SharedPhysicsObjectsExist());
    EXPECT_EQ(PendingBodies().first, nullptr);
    EXPECT_EQ(PendingWorlds().first, nullptr);
    EXPECT_EQ(PendingConstraintRecords().first, nullptr);
    EXPECT_EQ(LiveConstraintRecordCount(), 0u) << "a constraint record outlived its entity";
    EXPECT_EQ(PhysicsMovedEnts().first, nullptr);
    EXPECT_EQ(scene::PhysicsWorldCount(), 0u);
    EXPECT_EQ(PendingShapeSwaps().first, nullptr);
    EXPECT_EQ(MeshShapeQueue().first, nullptr);
    EXPECT_EQ(geometry::MeshEntities().first, nullptr);
    EXPECT_EQ(geometry::AllMeshData().first, nullptr);
    ShutdownPhysics();
    // Rays are counted only after the shutdown, unlike the lists above.
    EXPECT_EQ(LiveRayCount(), 0u) << "a ray outlived physics";
    EXPECT_EQ(PooledRayCount(), 0u);
    UseThread(false);
    scene::FreeScenePools();
    scene::SetScenePorts(scene::ScenePorts{});
    geometry::SetMeshPorts(geometry::MeshPorts{});
    SetMeshShapePorts(MeshShapePorts{});
    SetConstraintPorts(ConstraintPorts{});
    SetCharacterPorts(CharacterPorts{});
    SetExecutorPorts(ExecutorPorts{});
    // The engine is a member of the fixture and dies with it, so the global pointer must not
    // outlast the test.
    host::SetEngineSubsystems(nullptr);
}

scene::EntityRecord& PhysicsTest::MakeBox(render::Vector3 position, render::Vector3 size, float mass,
                                          std::int32_t group, scene::EntityRecord* parent) {
    scene::EntityRecord* entity = scene::CreatePivot(parent);
    EXPECT_NE(entity, nullptr);
    scene::SetEntPosition(*entity, position, true);
    // Written straight into the record, so the mass is in place before the shape and the group are
    // applied.
    entity->body.mass = mass;
    AttachEntPrimitiveShape(*entity, PrimitiveShape::Box, size, false);
    ApplyEntCollisionGroup(*entity, group, false);
    return *entity;
}

scene::EntityRecord& PhysicsTest::MakeFloor(std::int32_t group) {
    // Centre -1 plus half height 1 puts the top at 0; mass 0 is what makes a Bullet body static.
    return MakeBox({0, -1, 0}, {20, 1, 20}, 0.0f, group);
}

void PhysicsTest::Tick() {
    engine.PreparePhysicsFrame();
    if (engine.PhysicsThreadRunning()) {
        // Waits for the frame just prepared, so a threaded tick also returns only after its step.
        WaitForPhysicsStep(engine.PhysicsFrameNumber());
    } else {
        // Commands run before the step, so what the test queued takes part in this tick.
        host::RunQueuedPhysicsCommands();
        host::StepPhysicsWorlds();
    }
    host::ApplyPhysicsResults();
}

float PhysicsTest::Y(scene::EntityRecord& entity) {
    render::Vector3 p{};
    scene::GetEntPosition(entity, p, true);
    return p.y;
}

// Null while the entity has no motion state. No lock is taken here: a caller reading the body
// beside a running physics thread holds StepLock.
xrRigidBody* PhysicsTest::BodyOf(const scene::EntityRecord& entity) {
    auto* motion = static_cast<xrMotionState*>(entity.body.motionState);
    return motion != nullptr ? motion->body : nullptr;
}

int PhysicsTest::ConstraintsInWorld() const {
    auto* physicsWorld = static_cast<xrDiscreteDynamicsWorld*>(world->physicsWorld);
    if (physicsWorld == nullptr) return 0;
    // Keeps the physics thread from stepping during the count; the lock ends on return, so a later
    // step can change the number.
    std::lock_guard step(StepLock());
    return physicsWorld->getNumConstraints();
}

}  // namespace orv::physics::test
