#pragma once
// What the entities and worlds ask of the parts built on them: the lights (a world's default light),
// the kinds with extensions (their destroy routines) and physics (its locks, an entity's rigid body
// and a world's physics world). The runtime installs the steps of the parts a build has; a step left
// alone does its fallback, which is what it amounts to while that part does not exist: no light,
// no body to tear down or push to, no physics world.
#include <thread>

#include "render/math/math_types.h"

namespace orv::scene {

struct EntityRecord;
struct WorldRecord;

class SceneSubsystems {
 public:
    virtual ~SceneSubsystems() = default;

    // Lights: a new directional light (type 3) without a parent in the current world, its ambient
    // colour set to the world default (30/255 per channel); null while there are no lights.
    virtual EntityRecord* CreateDefaultLight() { return nullptr; }
    // The light's back link to the world whose default light it is (null: none). Clears the back
    // link of the light it replaces and the default light of a world it leaves.
    virtual void SetLightWorld(EntityRecord& light, WorldRecord* world) { (void)light, (void)world; }

    // The destroy routine of a kind other than the pivot; false when that kind is not built, and
    // the base teardown runs instead.
    virtual bool DestroyKindEntity(EntityRecord& entity) { (void)entity; return false; }

    // Physics locks. The destruction of an entity holds the body-movement, command-queue and
    // entity-transform locks (taken in that order); relinks hold the entity-transform lock.
    virtual void LockForDestruction() {}
    virtual void UnlockAfterDestruction() {}
    virtual void LockEntityTransforms() {}
    virtual void UnlockEntityTransforms() {}

    // An entity's rigid body. ReleaseEntPhysics: character mode off, collision group 0 (the body
    // leaves the physics world), the entity out of the physics-moved and body-push lists (list flag
    // 0x1 and flag 0x8000000 cleared), every shape removed. Detach and Enable: the body of the entity and
    // its descendants leaves or joins the physics world around a relink; Enable also builds the
    // constraint of the saved constraint kind to the new parent and clears the saved kind (the
    // detach saved it). RebuildEntBody: the body made again from the collision
    // group after a reset; false when that fails.
    virtual void ReleaseEntPhysics(EntityRecord& entity) { (void)entity; }
    virtual void DetachEntPhysics(EntityRecord& entity) { (void)entity; }
    virtual void EnableEntPhysics(EntityRecord& entity) { (void)entity; }
    virtual bool RebuildEntBody(EntityRecord& entity) { (void)entity; return true; }
    // A program-set position or rotation, pushed to the entity's body and to the sweep contexts
    // of the characters it carries.
    virtual void PushPositionToBody(EntityRecord& entity) { (void)entity; }
    virtual void PushRotationToBody(EntityRecord& entity) { (void)entity; }
    // The scale sent to the shapes of the entity's body (sphere colliders keep it uniform).
    virtual void PushScaleToShapes(EntityRecord& entity, const render::Vector3& scale) { (void)entity, (void)scale; }

    // A world's physics: the shared collision configuration, dispatcher, broadphase and solver,
    // the physics thread, one physics world per 3D world.
    virtual unsigned ProcessorCount() { return std::thread::hardware_concurrency(); }
    virtual bool CreateSharedPhysicsObjects() { return false; }
    // Deletes the shared objects (solver, broadphase, dispatcher, configuration) at once.
    virtual void DeleteSharedPhysicsObjects() {}
    // Forgets the shared objects, which a stopping physics thread deletes itself.
    virtual void HandSharedPhysicsObjectsToThread() {}
    // Starts the physics thread (exempt from the thread-safety bind flag); it sets the started flag.
    virtual bool StartPhysicsThread() { return false; }
    virtual void* CreatePhysicsWorld(const render::Vector3& gravity) { (void)gravity; return nullptr; }
    virtual void PostDestroyPhysicsWorld(void* physicsWorld) { (void)physicsWorld; }
    virtual void RunQueuedPhysicsCommands() {}
};

// The installed steps (the fallbacks until SetSceneSubsystems installs others).
SceneSubsystems& SceneHooks();
// Installs `subsystems` (not owned), or the fallbacks again with null.
void SetSceneSubsystems(SceneSubsystems* subsystems);

}  // namespace orv::scene
