#pragma once
// The two sides of the physics benchmarks: the engine's physics set up for a scene without a window
// (EnginePhysics), and the same kind of world made of Bullet's own objects and driven directly
// (PlainBulletWorld).

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "physics/core/executor_ports.h"
#include "physics/engine/physics_engine.h"
#include "tests/support/engine/dx_window_placeholder.h"

namespace orv::bench {

// The engine's physics for the length of a scene: the engine's subsystems, a DX window placeholder
// and the scene ports that the physics fills, with `processorCount` as the processor count and
// `startPhysicsThread` (when given) as the physics thread's start. The ports a scene needs beyond
// those are set next; Start then resets the frame settings and the 3D start values and starts the
// physics with no collision pairs. The end deletes the worlds, stops and joins the physics thread,
// runs the commands left queued, shuts the physics down and empties every port.
class EnginePhysics {
 public:
    explicit EnginePhysics(unsigned (*processorCount)(), bool (*startPhysicsThread)() = nullptr);
    ~EnginePhysics();
    EnginePhysics(const EnginePhysics&) = delete;
    EnginePhysics& operator=(const EnginePhysics&) = delete;

    // Mesh shapes: the meshes' and the bodies' ports of mesh shapes set, and the executor's
    // mesh-shape pass added to `executor`, which the caller sets once its other passes are in.
    static void UseMeshShapes(physics::ExecutorPorts& executor);

    void Start();
    physics::PhysicsEngineSubsystems& engine() { return engine_; }

 private:
    physics::PhysicsEngineSubsystems engine_;
    test::DxWindowPlaceholder dxWindows_{true};
};

// A world of Bullet's own objects (the default collision configuration and dispatcher, the dynamic
// tree broadphase, the sequential impulse solver) with gravity (0, -10, 0), which owns the shapes,
// motion states and bodies added to it. Its end takes the bodies out of the world; constraints
// must be out before.
class PlainBulletWorld {
 public:
    PlainBulletWorld();
    ~PlainBulletWorld();
    PlainBulletWorld(const PlainBulletWorld&) = delete;
    PlainBulletWorld& operator=(const PlainBulletWorld&) = delete;

    // A box as the engine builds an entity's box body: the unit box scaled to the half extents
    // `size`, with the inertia of the scaled box (none when the mass is 0), in collision group 1
    // with mask 1.
    btRigidBody* AddEngineBox(const btVector3& position, const btVector3& size, float mass);
    // A body of the shape at `position`, with the inertia of the shape (none when the mass is 0), in
    // the world's default group and mask.
    btRigidBody* AddBody(std::unique_ptr<btCollisionShape> shape, const btVector3& position, float mass);

    // One step of `dt` seconds, with no substeps.
    void Step(float dt) { world_.stepSimulation(dt, 0, dt); }

    btDiscreteDynamicsWorld& world() { return world_; }
    std::size_t BodyCount() const { return bodies_.size(); }
    btRigidBody& Body(std::size_t i) { return *bodies_[i]; }
    btDefaultMotionState& MotionState(std::size_t i) { return *motionStates_[i]; }

 private:
    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const btVector3& position, float mass);

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

}  // namespace orv::bench
