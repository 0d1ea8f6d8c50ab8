#pragma once
// What the entities and worlds ask of the parts built on them: the lights (a world's default light),
// the kinds with extensions (their destroy routines), playback (an entity's tracks) and physics (its
// locks, an entity's rigid body, the physics part of a copy and a world's physics world). Each member starts as the
// fallback that describes "not present": no light, no kind extension, no tracks, no body to tear down or push to, no
// physics world. The runtime fills the members of the parts a build has once when it assembles the engine
// (runtime/ports_scene.cpp).
#include <thread>

#include "render/math/math_types.h"

namespace orv::physics {
class xrDiscreteDynamicsWorld;
}

namespace orv::scene {

struct EntityRecord;
struct WorldRecord;

struct ScenePorts {
    // Lights: a new directional light (type 3) without a parent in the current world, its ambient
    // colour set to the world default (30/255 per channel); null while there are no lights.
    EntityRecord* (*createDefaultLight)() = []() -> EntityRecord* { return nullptr; };
    // The light's back link to the world whose default light it is (null: none). Clears the back
    // link of the light it replaces and the default light of a world it leaves.
    void (*setLightWorld)(EntityRecord& light, WorldRecord* world) = [](EntityRecord&, WorldRecord*) {};

    // The destroy routine of a kind other than the pivot; false when that kind is not built, and
    // the base teardown runs instead.
    bool (*destroyKindEntity)(EntityRecord& entity) = [](EntityRecord&) { return false; };

    // Playback's part in the base teardown: the entity leaves its tracks and the animated lists.
    // Without playback an entity has no tracks to leave.
    void (*releaseEntTracks)(EntityRecord& entity) = [](EntityRecord&) {};
    // The render matrices' part in the base teardown and in ResetEnt: the entity's tween hints go.
    void (*releaseEntTweenSteps)(EntityRecord& entity) = [](EntityRecord&) {};
    // After the entity (with `subtree` also its descendants) changed z-group, parent or world: the
    // shadow casters among them follow (without meshes there are none).
    void (*entityRegrouped)(EntityRecord& entity, bool subtree) = [](EntityRecord&, bool) {};

    // Physics locks. The destruction of an entity holds the body-movement, command-queue and
    // entity-transform locks (taken in that order); relinks hold the entity-transform lock. Physics
    // takes its step lock before each of these, and the command lock before the transform lock.
    void (*lockForDestruction)() = [] {};
    void (*unlockAfterDestruction)() = [] {};
    void (*lockEntityTransforms)() = [] {};
    void (*unlockEntityTransforms)() = [] {};

    // An entity's rigid body. releaseEntPhysics: character mode off, collision group 0 (the body
    // leaves the physics world), the entity out of the physics-moved and body-push lists (list flag
    // 0x1 and flag 0x8000000 cleared), every shape removed. Detach and enable: the body of the entity
    // and its descendants leaves or joins the physics world around a relink; enable also builds the
    // constraint of the saved constraint kind to the new parent and clears the saved kind (the detach
    // saved it). rebuildEntBody: the body made again from the collision group after a reset; false
    // when that fails.
    void (*releaseEntPhysics)(EntityRecord& entity) = [](EntityRecord&) {};
    void (*detachEntPhysics)(EntityRecord& entity) = [](EntityRecord&) {};
    void (*enableEntPhysics)(EntityRecord& entity) = [](EntityRecord&) {};
    bool (*rebuildEntBody)(EntityRecord& entity) = [](EntityRecord&) { return true; };
    // A program-set position or rotation, pushed to the entity's body and to the sweep contexts of
    // the characters it carries.
    void (*pushPositionToBody)(EntityRecord& entity) = [](EntityRecord&) {};
    void (*pushRotationToBody)(EntityRecord& entity) = [](EntityRecord&) {};
    // The scale sent to the shapes of the entity's body (sphere colliders keep it uniform).
    void (*pushScaleToShapes)(EntityRecord& entity, const render::Vector3& scale) = [](EntityRecord&,
                                                                                       const render::Vector3&) {};
    // The physics part of an entity copy, run once the copy has its transform, parent and z-group:
    // the source's collision shapes, rigid-body settings and constraint made again on the copy.
    // A cone-twist constraint's twist span is not copied: the copy keeps a new constraint's 180
    // degrees. Without physics no entity has any of these, and nothing is copied.
    void (*copyEntPhysics)(EntityRecord& copy, EntityRecord& source) = [](EntityRecord&, EntityRecord&) {};

    // A world's physics: the shared collision configuration, dispatcher, broadphase and solver, the
    // physics thread, one physics world per 3D world. Physics worlds are the physics code's own
    // objects, which the worlds only keep and hand back.
    unsigned (*processorCount)() = [] { return std::thread::hardware_concurrency(); };
    bool (*createSharedPhysicsObjects)() = [] { return false; };
    // Deletes the shared objects (solver, broadphase, dispatcher, configuration) at once.
    void (*deleteSharedPhysicsObjects)() = [] {};
    // Forgets the shared objects, which a stopping physics thread deletes itself.
    void (*handSharedPhysicsObjectsToThread)() = [] {};
    // Starts the physics thread (exempt from the thread-safety bind flag); it sets the started flag.
    bool (*startPhysicsThread)() = [] { return false; };
    physics::xrDiscreteDynamicsWorld* (*createPhysicsWorld)(const render::Vector3& gravity) =
        [](const render::Vector3&) -> physics::xrDiscreteDynamicsWorld* { return nullptr; };
    void (*postDestroyPhysicsWorld)(physics::xrDiscreteDynamicsWorld* physicsWorld) =
        [](physics::xrDiscreteDynamicsWorld*) {};
    // One step of dt seconds of a physics world, on the stepping thread.
    void (*stepPhysicsWorld)(physics::xrDiscreteDynamicsWorld* physicsWorld,
                             float dt) = [](physics::xrDiscreteDynamicsWorld*, float) {};
    void (*runQueuedPhysicsCommands)() = [] {};
};

const ScenePorts& GetScenePorts();
// Installs the ports; ScenePorts{} puts the fallbacks back.
void SetScenePorts(const ScenePorts& ports);

}  // namespace orv::scene
