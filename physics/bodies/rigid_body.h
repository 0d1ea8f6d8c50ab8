#pragma once
// The library body of an entity, owned by its motion state. Its user pointer is the owner's
// BodyLink.
#include <btBulletDynamicsCommon.h>

namespace orv::physics {

struct CollisionShapeRecord;
class xrDiscreteDynamicsWorld;
class xrMotionState;

// A character sweep's copy of what it reads of its body for the gravity step (the body's world and
// gravity factor), kept beside what the sweep moves and sweeps with, so that a sweep does not read
// the body's last line for them.
struct SweepGravity {
    xrDiscreteDynamicsWorld* world = nullptr;
    float factor = 1.0f;
};

class xrRigidBody : public btRigidBody {
 public:
    explicit xrRigidBody(const btRigidBodyConstructionInfo& info) : btRigidBody(info) {}
    // Leaves its world (when it was added) and releases its shape record.
    ~xrRigidBody() override;
    xrRigidBody(const xrRigidBody&) = delete;
    xrRigidBody& operator=(const xrRigidBody&) = delete;

    // Enters or leaves a world (the stepping thread's body pass, command lock held), and keeps the
    // character sweep's copy of it.
    void SetWorld(xrDiscreteDynamicsWorld* target) {
        world = target;
        if (sweepGravity != nullptr) sweepGravity->world = target;
    }

    // Gives the shape of the body's record the local scaling (the stepping thread's body pass,
    // command lock held) and a body with mass the inertia of the shape at that scaling, which grows
    // with the square of the size: a body scaled after it was built turns as one built at the new
    // size does.
    void ScaleShape(const btVector3& scaling);

    CollisionShapeRecord* shapeRecord = nullptr;
    xrDiscreteDynamicsWorld* world = nullptr;  // written through SetWorld
    float characterGravityFactor = 1.0f;
    xrMotionState* motionState = nullptr;
    // The character sweep context's copy of the world and the gravity factor, or null: set when the
    // context is made (before the body is queued for any command) and cleared when it goes (command
    // lock held, so no body pass writes through it meanwhile); the factor is written through it
    // with the step lock held.
    SweepGravity* sweepGravity = nullptr;
};

}  // namespace orv::physics
