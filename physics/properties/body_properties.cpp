/*
 * Applies body settings, pushes and activation to an entity or its whole subtree, and reads values
 * back from the library body. A setter with float arguments tests them once, walks the subtree,
 * stores what the entity keeps, and then writes the library body under the step lock or posts a
 * command to the motion state. An entity without a motion state has no library body, so only the
 * stored part takes effect there.
 */
#include "physics/properties/body_properties.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/joints/entity_constraints.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {
namespace {

// Null means the entity has no library body, and callers must test for it before use.
xrMotionState* MotionOf(const scene::EntityRecord& entity) {
    return static_cast<xrMotionState*>(entity.body.motionState);
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const render::Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

btVector3 Bt(const render::Vector3& v) { return btVector3(v.x, v.y, v.z); }

// Applies `apply` to every descendant (children first, deepest first) when recursive, then to the
// entity.
template <class Apply>
void ForSubtree(scene::EntityRecord& entity, bool recursive, const Apply& apply) {
    // Passing true down makes the walk cover every depth: for A with child B and grandchild C the
    // order is C, B, A.
    if (recursive) scene::ForEachChild(entity, [&](scene::EntityRecord& child) { ForSubtree(child, true, apply); });
    apply(entity);
}

// Runs `write` on the entity's library body with the step excluded; nothing without a body.
template <class Write>
void WriteBody(scene::EntityRecord& entity, const Write& write) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return;
    std::lock_guard step(StepLock());
    write(*motion, *motion->body);
}

// The writes that wake the body: the refresh is posted first, then the value written.
template <class Write>
void RefreshAndWriteBody(scene::EntityRecord& entity, const Write& write) {
    // Both the post and the write happen inside the step lock, so no step can run between them.
    WriteBody(entity, [&](xrMotionState& motion, xrRigidBody& body) {
        motion.PostRefresh();
        write(body);
    });
}

}  // namespace

// Stores the mass, works out the inertia from the body's present shape, then posts both together.
// The mass commands reach the library body only when the executor runs them, while the stored
// values change at once.
void ApplyEntMass(scene::EntityRecord& entity, float mass, bool recursive) {
    if (!Finite(mass)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        // Stored before the test for a body, so an entity without one still keeps the mass for a
        // body built later.
        e.body.mass = mass;
        xrMotionState* motion = MotionOf(e);
        if (motion == nullptr) return;
        btVector3 inertia(0, 0, 0);
        {
            // The executor scales the shape on the stepping thread. A scale posted since its last
            // run is not applied yet: the shape takes it now, as the executor will (again) before
            // it runs the mass commands, so the inertia is that of the new size.
            std::lock_guard step(StepLock());
            btCollisionShape& shape = *motion->body->shapeRecord->shape;
            if (shape.getLocalScaling() != motion->postedScaling) shape.setLocalScaling(motion->postedScaling);
            // Inertia depends on size as well as mass: a box of side 1 and mass 12 gives 12/12 *
            // (1 + 1) = 2 on each axis, and at scale 2 it gives 12/12 * (4 + 4) = 8.
            shape.calculateLocalInertia(mass, inertia);
        }
        // Kept beside the mass so that a rebuilt body gets a matching pair; without a body the old
        // inertia stays, as the early return skips this.
        e.body.localInertia = {inertia.x(), inertia.y(), inertia.z()};
        motion->PostMass(mass, inertia);
    });
}

// Friction has no copy in the entity, so setting it on an entity without a body has no lasting
// effect, though its children are still visited.
void ApplyEntFriction(scene::EntityRecord& entity, float friction, bool recursive) {
    if (!Finite(friction)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.setFriction(friction); });
    });
}

// Like friction, restitution lives only in the library body and is lost where there is none.
void ApplyEntRestitution(scene::EntityRecord& entity, float restitution, bool recursive) {
    if (!Finite(restitution)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.setRestitution(restitution); });
    });
}

// The factor is stored even without a body, then written directly under the step lock; no refresh
// is posted, so this does not wake a sleeping body.
void ApplyEntLinearFactor(scene::EntityRecord& entity, render::Vector3 factor, bool recursive) {
    if (!Finite(factor)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.linearFactor = factor;
        WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.setLinearFactor(Bt(factor)); });
    });
}

// One number serves all three axes: the library's scalar overload spreads it over x, y and z.
void ApplyEntAngularFactor(scene::EntityRecord& entity, float factor, bool recursive) {
    if (!Finite(factor)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.angularFactor = factor;
        WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.setAngularFactor(factor); });
    });
}

// The vector is passed on with the library's own signs, so a downward pull has a negative y,
// unlike the argument of ApplyEntGravityY.
void ApplyEntGravity(scene::EntityRecord& entity, render::Vector3 gravity, bool recursive) {
    if (!Finite(gravity)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        RefreshAndWriteBody(e, [&](xrRigidBody& body) { body.setGravity(Bt(gravity)); });
    });
}

void ApplyEntGravityY(scene::EntityRecord& entity, float g, bool recursive) {
    if (!Finite(g)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        RefreshAndWriteBody(e, [&](xrRigidBody& body) {
            // Read and written back under one lock, so x and z cannot change in between. With
            // gravity (1, -5, 0) and g = 9.8 the body ends with (1, -9.8, 0). Each entity in the
            // subtree keeps its own x and z.
            const btVector3 current = body.getGravity();
            body.setGravity(btVector3(current.x(), -g, current.z()));
        });
    });
}

// Replaces the velocity at once instead of queueing it, so a getter called next sees it before any
// step has run. The posted refresh keeps a sleeping body from ignoring the new value.
void ApplyEntLinearVelocity(scene::EntityRecord& entity, render::Vector3 velocity, bool recursive) {
    if (!Finite(velocity)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        RefreshAndWriteBody(e, [&](xrRigidBody& body) { body.setLinearVelocity(Bt(velocity)); });
    });
}

// Follows the same path as the linear velocity, with the refresh posted before the write.
void ApplyEntAngularVelocity(scene::EntityRecord& entity, render::Vector3 velocity, bool recursive) {
    if (!Finite(velocity)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        RefreshAndWriteBody(e, [&](xrRigidBody& body) { body.setAngularVelocity(Bt(velocity)); });
    });
}

void ApplyEntLinearDamping(scene::EntityRecord& entity, float damping, bool recursive) {
    if (!Finite(damping)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        // The library sets both dampings in one call, so the angular one is read back and passed
        // on unchanged; leaving it out would reset it.
        RefreshAndWriteBody(e, [&](xrRigidBody& body) { body.setDamping(damping, body.getAngularDamping()); });
    });
}

void ApplyEntAngularDamping(scene::EntityRecord& entity, float damping, bool recursive) {
    if (!Finite(damping)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        // The mirror case: the linear damping is carried over.
        RefreshAndWriteBody(e, [&](xrRigidBody& body) { body.setDamping(body.getLinearDamping(), damping); });
    });
}

// The flag is stored for later bodies and copied to the present motion state, which is where the
// contact hook looks.
void ApplyEntHasFeedback(scene::EntityRecord& entity, bool on, bool recursive) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.feedback = on;
        // The contact hook reads the motion state's copy, under the same lock.
        if (xrMotionState* motion = MotionOf(e)) {
            // The contact hook takes the transform lock, not the step lock, so WriteBody would not
            // guard this flag.
            std::lock_guard transforms(EntityTransformLock());
            motion->SetFeedback(on);
        }
    });
}

// Puts a deactivated entity back into the physics world of its scene world. The body is posted
// before the constraint, so the bodies are queued to join ahead of what links them.
void ActivateEntBody(scene::EntityRecord& entity, bool recursive) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        // An entity that is already active is left alone, so repeated calls post nothing; its
        // children have still been visited.
        if ((e.listFlags & kEntDeactivated) == 0) return;
        e.listFlags &= ~kEntDeactivated;
        scene::WorldRecord* world = scene::WorldRecordOf(e);
        // An entity without a world record posts a null world here and for its constraint.
        xrDiscreteDynamicsWorld* physicsWorld = world != nullptr ? world->physicsWorld : nullptr;
        if (xrMotionState* motion = MotionOf(e)) {
            motion->PostAddToWorldOf(physicsWorld);
            // The forced form is needed because the library's plain setter ignores changes while
            // the state is DISABLE_SIMULATION, which DeactivateEntBody sets.
            WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.forceActivationState(ACTIVE_TAG); });
            motion->PostRefresh();
        }
        PostEntConstraintWorld(e, physicsWorld);
    });
}

// Undoes ActivateEntBody in the opposite order: the constraint is posted out of its world first,
// then the body, so the constraint is not left in the world after its body.
void DeactivateEntBody(scene::EntityRecord& entity, bool recursive) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        if ((e.listFlags & kEntDeactivated) != 0) return;
        e.listFlags |= kEntDeactivated;
        PostEntConstraintWorld(e, nullptr);
        if (xrMotionState* motion = MotionOf(e)) {
            // The state changes at once while the removal waits in the queue, so the body is
            // already excluded from simulation if it is still in the world.
            WriteBody(e, [&](xrMotionState&, xrRigidBody& body) { body.forceActivationState(DISABLE_SIMULATION); });
            motion->PostRemoveFromWorld();
        }
    });
}

void PostEntPush(scene::EntityRecord& entity, BodyPush push, render::Vector3 value, render::Vector3 relative,
                 bool recursive) {
    if (!Finite(value) || !Finite(relative)) return;
    // Indexed by the value of BodyPush, so the entries must stay in the order of that enum; a new
    // push needs its code at the same position.
    static constexpr std::uint32_t kCodes[] = {kBodyForce,  kBodyCentralForce,  kBodyImpulse,    kBodyCentralImpulse,
                                               kBodyTorque, kBodyTorqueImpulse, kBodyClearForces};
    const std::uint32_t code = kCodes[static_cast<int>(push)];
    // Two vectors of four floats, as the executor reads them.
    float payload[8] = {value.x, value.y, value.z, 0, relative.x, relative.y, relative.z, 0};
    // ClearForces carries no data, Force and Impulse carry both vectors (8 floats, 32 bytes), and
    // the others carry only the first (4 floats, 16 bytes).
    const std::size_t length = push == BodyPush::ClearForces                          ? 0
                               : push == BodyPush::Force || push == BodyPush::Impulse ? sizeof payload
                                                                                      : 4 * sizeof(float);
    const void* data = length != 0 ? payload : nullptr;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        // The same local payload serves the whole subtree. Entities without a body are skipped, as
        // a push is not stored for later.
        if (xrMotionState* motion = MotionOf(e)) motion->Post(code, data, length);
    });
}

namespace {

// Runs `read` on the library body of a motion state with the step excluded: under the step lock
// while a physics thread exists; without one the steps run on this thread between commands, so
// none can overlap the read.
template <class Read>
auto ReadBody(const xrMotionState& motion, const Read& read) {
    // The result is returned by value, so it is copied out before the lock is released.
    const auto step = LockWhileThreaded(StepLock());
    return read(*motion.body);
}

// The body's vector that `which` names; the step is excluded.
const btVector3& BodyVectorOf(const xrRigidBody& body, BodyVector which) {
    return which == BodyVector::LinearVelocity    ? body.getLinearVelocity()
           : which == BodyVector::AngularVelocity ? body.getAngularVelocity()
                                                  : body.getGravity();
}

}  // namespace

// Without a body this returns false and leaves `out` as it was, so a caller can preset its own
// default.
bool ReadEntBodyValue(const scene::EntityRecord& entity, BodyValue which, float& out) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return false;
    out = ReadBody(*motion, [which](const xrRigidBody& body) {
        switch (which) {
            case BodyValue::Friction:
                return body.getFriction();
            case BodyValue::Restitution:
                return body.getRestitution();
            case BodyValue::LinearDamping:
                return body.getLinearDamping();
            // Leaves the switch for the return below, which also gives the lambda a result on
            // every path.
            case BodyValue::AngularDamping:
                break;
        }
        return body.getAngularDamping();
    });
    return true;
}

bool ReadEntBodyVector(const scene::EntityRecord& entity, BodyVector which, render::Vector3& out) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return false;
    out = ReadBody(*motion, [which](const xrRigidBody& body) {
        // This reference points into the body, so the floats are copied while the step is still
        // excluded.
        const btVector3& v = BodyVectorOf(body, which);
        return render::Vector3{v.x(), v.y(), v.z()};
    });
    return true;
}

// The axis goes straight to the vector's index without a range test, so it must be 0, 1 or 2.
float ReadEntBodyComponent(const scene::EntityRecord& entity, BodyVector which, int axis) {
    xrMotionState* motion = MotionOf(entity);
    if (motion == nullptr) return 0.0f;
    return ReadBody(*motion, [which, axis](const xrRigidBody& body) { return BodyVectorOf(body, which)[axis]; });
}

}  // namespace orv::physics
