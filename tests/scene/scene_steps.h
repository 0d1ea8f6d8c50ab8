/*
 * Leads the entities' ports to the virtual methods of one object that can be exchanged at run
 * time. Each port gets a lambda that captures nothing, fetches the object through one shared
 * pointer and calls the matching method; a method that is not overridden calls the same port of a
 * default-built ScenePorts. The object must therefore outlive its installation, and null has to be
 * set before it is destroyed. The pointer has no lock, so it must not change while another thread
 * may be running a step.
 */
#pragma once
// The entities' ports (ScenePorts) as one class for the tests: a test overrides the steps it plays
// and SetSceneSubsystems puts them into the ports; a step it leaves alone answers as the port's
// fallback does. Playback's part in the teardown (releaseEntTracks) is left as it is installed.
// ViewSceneSubsystems plays the cameras' and lights' steps, as the runtime puts them into the ports.
#include <thread>

#include "render/math/math_types.h"
#include "scene/scene_ports.h"
#include "scene/view/view_kinds.h"

namespace orv::scene::test {

// A step needs both a method here and an assignment in SetSceneSubsystems: without the assignment
// the port keeps its fallback and an override is never reached through it.
class SceneSubsystems {
 public:
    virtual ~SceneSubsystems() = default;

    // The methods forward to Fallbacks() and not to GetScenePorts(), because the installed port
    // leads back to this same method and the call would never end.
    virtual EntityRecord* CreateDefaultLight() { return Fallbacks().createDefaultLight(); }
    virtual void SetLightWorld(EntityRecord& light, WorldRecord* world) { Fallbacks().setLightWorld(light, world); }
    // True says that the entity's kind was dealt with, so an override can join the handlers of
    // several kinds with ||.
    virtual bool DestroyKindEntity(EntityRecord& entity) { return Fallbacks().destroyKindEntity(entity); }
    // Lock and unlock are separate steps, here and for the transforms below. An override that
    // takes a lock of its own has to override the other half too, as the fallback knows nothing of
    // that lock.
    virtual void LockForDestruction() { Fallbacks().lockForDestruction(); }
    virtual void UnlockAfterDestruction() { Fallbacks().unlockAfterDestruction(); }
    virtual void LockEntityTransforms() { Fallbacks().lockEntityTransforms(); }
    virtual void UnlockEntityTransforms() { Fallbacks().unlockEntityTransforms(); }
    virtual void ReleaseEntPhysics(EntityRecord& entity) { Fallbacks().releaseEntPhysics(entity); }
    virtual void DetachEntPhysics(EntityRecord& entity) { Fallbacks().detachEntPhysics(entity); }
    virtual void EnableEntPhysics(EntityRecord& entity) { Fallbacks().enableEntPhysics(entity); }
    virtual bool RebuildEntBody(EntityRecord& entity) { return Fallbacks().rebuildEntBody(entity); }
    virtual void PushPositionToBody(EntityRecord& entity) { Fallbacks().pushPositionToBody(entity); }
    virtual void PushRotationToBody(EntityRecord& entity) { Fallbacks().pushRotationToBody(entity); }
    virtual void PushScaleToShapes(EntityRecord& entity, const render::Vector3& scale) {
        Fallbacks().pushScaleToShapes(entity, scale);
    }
    virtual void CopyEntPhysics(EntityRecord& copy, EntityRecord& source) { Fallbacks().copyEntPhysics(copy, source); }
    virtual unsigned ProcessorCount() { return Fallbacks().processorCount(); }
    virtual bool CreateSharedPhysicsObjects() { return Fallbacks().createSharedPhysicsObjects(); }
    virtual void DeleteSharedPhysicsObjects() { Fallbacks().deleteSharedPhysicsObjects(); }
    virtual void HandSharedPhysicsObjectsToThread() { Fallbacks().handSharedPhysicsObjectsToThread(); }
    virtual bool StartPhysicsThread() { return Fallbacks().startPhysicsThread(); }
    virtual physics::xrDiscreteDynamicsWorld* CreatePhysicsWorld(const render::Vector3& gravity) {
        return Fallbacks().createPhysicsWorld(gravity);
    }
    // Receives a world that CreatePhysicsWorld made, so a test that returns its own object there
    // should take it back here.
    virtual void PostDestroyPhysicsWorld(physics::xrDiscreteDynamicsWorld* physicsWorld) {
        Fallbacks().postDestroyPhysicsWorld(physicsWorld);
    }
    virtual void RunQueuedPhysicsCommands() { Fallbacks().runQueuedPhysicsCommands(); }

 private:
    // Built on the first call and constant afterwards. SetScenePorts does not touch it, so it
    // keeps the default answers whatever is installed.
    static const ScenePorts& Fallbacks() {
        static const ScenePorts fallbacks;
        return fallbacks;
    }
};

// The cameras' and lights' steps alone, for a test without other kinds.
class ViewSceneSubsystems : public SceneSubsystems {
 public:
    EntityRecord* CreateDefaultLight() override { return CreateDefaultLightEntity(); }
    void SetLightWorld(EntityRecord& light, WorldRecord* world) override { SetDefaultLightWorld(light, world); }
    // Only the kinds that DestroyViewKindEntity knows are handled. A test with bones or sounds
    // needs an override that calls their handlers as well.
    bool DestroyKindEntity(EntityRecord& entity) override { return DestroyViewKindEntity(entity); }
};

// Returns a reference to the pointer so that the setter can assign through it. As the function is
// inline, its static is one object for all the source files that include this header.
inline SceneSubsystems*& InstalledSceneSubsystems() {
    static SceneSubsystems* installed = nullptr;
    return installed;
}
// Dereferences without a check: the ports that call it are filled in only when the pointer is not
// null.
inline SceneSubsystems& InstalledSceneSteps() { return *InstalledSceneSubsystems(); }

// Puts the steps (not owned) into the entities' ports, or the fallbacks again with null.
inline void SetSceneSubsystems(SceneSubsystems* subsystems) {
    // Set before the ports are installed, so that the first call through a new port already finds
    // its object.
    InstalledSceneSubsystems() = subsystems;
    const ScenePorts installed = GetScenePorts();
    ScenePorts ports;
    // SetScenePorts takes a whole struct and the new one starts out with the fallbacks, so this
    // port would be lost if it were not carried over.
    ports.releaseEntTracks = installed.releaseEntTracks;
    if (subsystems != nullptr) {
        // The object is looked up at each call and not captured, so the lambda follows the pointer
        // if another object is installed later.
        ports.createDefaultLight = [] { return InstalledSceneSteps().CreateDefaultLight(); };
        ports.setLightWorld = [](EntityRecord& light, WorldRecord* world) {
            InstalledSceneSteps().SetLightWorld(light, world);
        };
        ports.destroyKindEntity = [](EntityRecord& entity) { return InstalledSceneSteps().DestroyKindEntity(entity); };
        ports.lockForDestruction = [] { InstalledSceneSteps().LockForDestruction(); };
        ports.unlockAfterDestruction = [] { InstalledSceneSteps().UnlockAfterDestruction(); };
        ports.lockEntityTransforms = [] { InstalledSceneSteps().LockEntityTransforms(); };
        ports.unlockEntityTransforms = [] { InstalledSceneSteps().UnlockEntityTransforms(); };
        ports.releaseEntPhysics = [](EntityRecord& entity) { InstalledSceneSteps().ReleaseEntPhysics(entity); };
        ports.detachEntPhysics = [](EntityRecord& entity) { InstalledSceneSteps().DetachEntPhysics(entity); };
        ports.enableEntPhysics = [](EntityRecord& entity) { InstalledSceneSteps().EnableEntPhysics(entity); };
        ports.rebuildEntBody = [](EntityRecord& entity) { return InstalledSceneSteps().RebuildEntBody(entity); };
        ports.pushPositionToBody = [](EntityRecord& entity) { InstalledSceneSteps().PushPositionToBody(entity); };
        ports.pushRotationToBody = [](EntityRecord& entity) { InstalledSceneSteps().PushRotationToBody(entity); };
        ports.pushScaleToShapes = [](EntityRecord& entity, const render::Vector3& scale) {
            InstalledSceneSteps().PushScaleToShapes(entity, scale);
        };
        ports.copyEntPhysics = [](EntityRecord& copy, EntityRecord& source) {
            InstalledSceneSteps().CopyEntPhysics(copy, source);
        };
        ports.processorCount = [] { return InstalledSceneSteps().ProcessorCount(); };
        ports.createSharedPhysicsObjects = [] { return InstalledSceneSteps().CreateSharedPhysicsObjects(); };
        ports.deleteSharedPhysicsObjects = [] { InstalledSceneSteps().DeleteSharedPhysicsObjects(); };
        ports.handSharedPhysicsObjectsToThread = [] { InstalledSceneSteps().HandSharedPhysicsObjectsToThread(); };
        ports.startPhysicsThread = [] { return InstalledSceneSteps().StartPhysicsThread(); };
        ports.createPhysicsWorld = [](const render::Vector3& gravity) {
            return InstalledSceneSteps().CreatePhysicsWorld(gravity);
        };
        ports.postDestroyPhysicsWorld = [](physics::xrDiscreteDynamicsWorld* physicsWorld) {
            InstalledSceneSteps().PostDestroyPhysicsWorld(physicsWorld);
        };
        ports.runQueuedPhysicsCommands = [] { InstalledSceneSteps().RunQueuedPhysicsCommands(); };
    }
    // Reached with null as well: the struct then holds the fallbacks and the carried-over port,
    // which takes the lambdas of an earlier object out of use.
    SetScenePorts(ports);
}

}  // namespace orv::scene::test
