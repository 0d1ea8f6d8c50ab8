#pragma once
// The link between an entity (main thread) and its body (stepping thread). It carries the body's
// command queue and collision filter; when the library moves the body, setWorldTransform writes the
// new transform into the entity's double buffer and queues the entity for the copy-back. Only the
// executor deletes a motion state (and its body): Detach posts the destroy.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "base/intrusive_list.h"
#include "physics/contacts/buffer/contact_buffer.h"
#include "physics/core/queued_body.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

struct BodyLink;
class xrDiscreteDynamicsWorld;
class xrRigidBody;

class xrMotionState : public btDefaultMotionState, public QueuedBody {
 public:
    explicit xrMotionState(const btTransform& start);
    // Frees the body, drops its BodyLink's count (the link then names no motion state) and leaves
    // the pending-body list.
    ~xrMotionState() override;

    // Entity transform lock held: the library calls it only within a world's
    // synchronizeMotionStates, which holds the lock for all of a step's callbacks, and the body
    // build takes it around the first entry.
    void setWorldTransform(const btTransform& transform) override;

    void PostAddToWorld(const btVector3& scale);
    void PostScale(const btVector3& scale);
    void PostRemoveFromWorld();
    void PostAddToWorldOf(xrDiscreteDynamicsWorld* world);
    void PostRefresh();
    void PostMass(float mass, const btVector3& inertia);

    // Leaves the entity (out of the physics-moved list, buffers invalid) and has the executor delete
    // the motion state and its body, also before the body was added: a running sweep or a queued
    // ray may still use it.
    void Detach();

    void RunCommand(const PhysicsCommand& command, BodyPassState& state) override;

    // Entity transform lock held. Keeps the solver's count of bodies with feedback.
    void SetFeedback(bool on);

    xrDiscreteDynamicsWorld* world = nullptr;
    scene::EntityRecord* entity = nullptr;  // guarded by the entity transform lock
    // What the contact hook on the stepping thread needs of the entity, kept here under the entity
    // transform lock rather than read from the entity, whose fields the main thread keeps changing:
    // the entity records its contacts; the entity moves by sweeps (contacts only through them).
    bool feedback = false;  // changed only through SetFeedback
    bool character = false;
    // The graphics transform is the one the entity buffer's last entry was made from: set when
    // setWorldTransform writes an entry, cleared by any other write of the graphics transform (step
    // lock held). A step then compares the new rotation with it instead of reading the entry's
    // matrix, on a line of the entity that the step need not otherwise read.
    bool graphicsIsLastEntry = false;
    xrRigidBody* body = nullptr;
    BodyLink* link = nullptr;
    std::uint32_t groupBit = 0;
    std::uint32_t mask = 0;
    ContactBuffer contacts;  // guarded by the contact lock
    // The shape scaling the body was built with or last posted (main thread only): the executor
    // applies a posted scale at its next run, while a mass given before that must already have the
    // inertia of the new size.
    btVector3 postedScaling{1, 1, 1};
};

// The prefetch a world runs its motion-state callbacks with (physics_world.h): each step's copy of
// a body's transform into its entity reads and writes lines of the body, the motion state and the
// entity that the rest of the tick has pushed out of the cache, for one body after another.
// Entity transform lock held.
void PrefetchMotionStateTargets(btRigidBody* const* bodies, int next, int count);

// The body transform of the entity's global position and rotation (the scale is the shapes').
btTransform EntityBodyTransform(scene::EntityRecord& entity);

// Queues the entity (after its ancestors) for the copy-back; entity transform lock held.
void QueuePhysicsMovedEnt(scene::EntityRecord* entity);
// The physics-moved list.
IntrusiveList<scene::EntityRecord>& PhysicsMovedEnts();

}  // namespace orv::physics
