/*
 * Builds the two worlds that a physics benchmark compares. On the engine's side the setup goes in
 * through free functions and not into the object, so one EnginePhysics should live at a time:
 * construct it, set further ports, call Start, then build the scene. On Bullet's side both ways of
 * adding a body go through Add, which makes and stores its parts, and they differ in the collision
 * filter they pass on.
 */
#include "bench/support/physics_worlds.h"

#include <utility>

#include "geometry/meshes/mesh_ports.h"
#include "host/app/loop/physics_glue.h"
#include "physics/bodies/collision_groups.h"
#include "physics/characters/ports/character_ports.h"
#include "physics/core/executor_ports.h"
#include "physics/core/physics_locks.h"
#include "physics/engine/physics_scene_ports.h"
#include "physics/engine/physics_thread.h"
#include "physics/joints/ports/constraint_ports.h"
#include "physics/meshes/mesh_collision_data.h"
#include "physics/meshes/ports/mesh_shape_ports.h"
#include "render/facade/frame/frame_state.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"
#include "scene/worlds/world_record.h"

namespace orv::bench {

EnginePhysics::EnginePhysics(unsigned (*processorCount)(), bool (*startPhysicsThread)()) {
    host::SetEngineSubsystems(&engine_);
    scene::ScenePorts ports;
    physics::FillPhysicsScenePorts(ports);
    // Set after the fill, so that the caller's choices replace what it put there; a null
    // `startPhysicsThread` keeps the filled one.
    ports.processorCount = processorCount;
    if (startPhysicsThread != nullptr) ports.startPhysicsThread = startPhysicsThread;
    scene::SetScenePorts(ports);
}

void EnginePhysics::UseMeshShapes(physics::ExecutorPorts& executor) {
    geometry::MeshPorts meshes;
    physics::FillMeshShapePorts(meshes);
    geometry::SetMeshPorts(meshes);
    physics::MeshShapePorts meshShapes;
    physics::FillMeshShapeBodyPorts(meshShapes);
    physics::SetMeshShapePorts(meshShapes);
    physics::FillMeshShapeExecutorPorts(executor);
}

void EnginePhysics::Start() {
    render::facade::ResetFrameSettings();
    scene::Init3DEngineStartValues();
    physics::InitPhysics();
    physics::ClearCollisions();
}

EnginePhysics::~EnginePhysics() {
    scene::DeleteAllWorlds();
    engine_.WaitForPhysicsThreadStop();
    physics::JoinPhysicsThread();
    // Run once the physics thread is joined, so that it can queue no more, and before the shutdown
    // takes away the physics the commands work on.
    host::RunQueuedPhysicsCommands();
    physics::ShutdownPhysics();
    scene::FreeScenePools();
    scene::SetScenePorts(scene::ScenePorts{});
    geometry::SetMeshPorts(geometry::MeshPorts{});
    physics::SetMeshShapePorts(physics::MeshShapePorts{});
    physics::SetCharacterPorts(physics::CharacterPorts{});
    physics::SetConstraintPorts(physics::ConstraintPorts{});
    physics::SetExecutorPorts(physics::ExecutorPorts{});
    host::SetEngineSubsystems(nullptr);
}

PlainBulletWorld::PlainBulletWorld()
    : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -10, 0));
}

PlainBulletWorld::~PlainBulletWorld() {
    // Members go in reverse order of declaration, the bodies before world_; a body still in the
    // world would leave it a dangling pointer to use in its own destructor.
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
}

btRigidBody* PlainBulletWorld::Add(std::unique_ptr<btCollisionShape> shape, const btVector3& position, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass != 0.0f) shape->calculateLocalInertia(mass, inertia);
    auto motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), position));
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, motion.get(), shape.get(), inertia));
    btRigidBody* added = body.get();
    // The body holds plain pointers to its shape and motion state; moving the owners into the
    // vectors leaves the objects where they are.
    shapes_.push_back(std::move(shape));
    motionStates_.push_back(std::move(motion));
    bodies_.push_back(std::move(body));
    return added;
}

btRigidBody* PlainBulletWorld::AddEngineBox(const btVector3& position, const btVector3& size, float mass) {
    auto shape = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    // Scaled before Add, which takes the inertia from the shape: half extents (2, 1, 1) with mass
    // 12 give (8, 20, 20).
    shape->setLocalScaling(size);
    btRigidBody* body = Add(std::move(shape), position, mass);
    world_.addRigidBody(body, 1, 1);
    return body;
}

btRigidBody* PlainBulletWorld::AddBody(std::unique_ptr<btCollisionShape> shape, const btVector3& position, float mass) {
    btRigidBody* body = Add(std::move(shape), position, mass);
    // Without a group given, Bullet chooses by the body: one of mass 0 goes in the static group
    // and is not paired with other static bodies.
    world_.addRigidBody(body);
    return body;
}

}  // namespace orv::bench
