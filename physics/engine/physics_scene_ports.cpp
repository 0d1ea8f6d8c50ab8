#include "physics/engine/physics_scene_ports.h"

#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/copy_back.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/transform_push.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/step_executor.h"
#include "physics/core/work_signal.h"
#include "physics/joints/ports/constraint_ports.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

void FillPhysicsScenePorts(scene::ScenePorts& ports) {
    // The step lock comes first, then the movement, command and transform locks.
    ports.lockForDestruction = [] {
        StepLock().lock();
        MovementLock().lock();
        CommandLock().lock();
        EntityTransformLock().lock();
    };
    ports.unlockAfterDestruction = [] {
        EntityTransformLock().unlock();
        CommandLock().unlock();
        MovementLock().unlock();
        StepLock().unlock();
    };
    // A relink posts body commands and places characters while it holds the entity transform
    // lock: the movement and command locks are taken before it, as everywhere else.
    ports.lockEntityTransforms = [] {
        StepLock().lock();
        MovementLock().lock();
        CommandLock().lock();
        EntityTransformLock().lock();
    };
    ports.unlockEntityTransforms = [] {
        EntityTransformLock().unlock();
        CommandLock().unlock();
        MovementLock().unlock();
        StepLock().unlock();
    };
    ports.releaseEntPhysics = [](scene::EntityRecord& entity) { ReleaseEntPhysics(entity); };
    // Relinks: only a subtree that holds a body has counters to move and bodies to carry.
    ports.detachEntPhysics = [](scene::EntityRecord& entity) {
        if (entity.body.physicsDescendants != 0) DetachEntPhysics(entity, true);
    };
    // The constraint kind the detach saved joins the entity to its new parent.
    ports.enableEntPhysics = [](scene::EntityRecord& entity) {
        if (entity.body.physicsDescendants != 0) EnableEntPhysics(entity, true);
        const std::int32_t saved = entity.body.savedConstraintKind;
        if (saved == 0) return;
        entity.body.savedConstraintKind = 0;
        GetConstraintPorts().applyEntConstraintKind(entity, saved);
    };
    // A reset rebuilds the body in place: the old one goes, the counters stay; when the new one
    // cannot be made, the counters go with the old body.
    ports.rebuildEntBody = [](scene::EntityRecord& entity) { return RebuildEntBody(entity); };
    ports.pushPositionToBody = [](scene::EntityRecord& entity) { PushTransformToBody(entity, true); };
    ports.pushRotationToBody = [](scene::EntityRecord& entity) { PushTransformToBody(entity, false); };
    ports.pushScaleToShapes = [](scene::EntityRecord& entity, const render::Vector3& scale) {
        PushScaleToShapes(entity, scale);
    };
    ports.createSharedPhysicsObjects = [] { return CreateSharedPhysicsObjects(); };
    ports.deleteSharedPhysicsObjects = [] { DeleteSharedPhysicsObjects(); };
    ports.handSharedPhysicsObjectsToThread = [] {
        HandSharedPhysicsObjectsToThread();
        SignalPhysicsWork();
    };
    ports.createPhysicsWorld = [](const render::Vector3& gravity) {
        return CreatePhysicsWorld(btVector3(gravity.x, gravity.y, gravity.z), PrefetchMotionStateTargets);
    };
    ports.postDestroyPhysicsWorld = [](xrDiscreteDynamicsWorld* world) { world->PostDestroy(); };
    ports.stepPhysicsWorld = [](xrDiscreteDynamicsWorld* world, float dt) { StepPhysicsWorld(*world, dt); };
    ports.runQueuedPhysicsCommands = [] { RunQueuedPhysicsCommands(); };
}

}  // namespace orv::physics
