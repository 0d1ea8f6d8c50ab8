#pragma once
// The library body of an entity, owned by its motion state. Its user pointer is the owner's
// BodyLink.
#include <btBulletDynamicsCommon.h>

namespace orv::physics {

struct CollisionShapeRecord;
class xrDiscreteDynamicsWorld;
class xrMotionState;

class xrRigidBody : public btRigidBody {
 public:
    explicit xrRigidBody(const btRigidBodyConstructionInfo& info) : btRigidBody(info) {}
    // Leaves its world (when it was added) and releases its shape record.
    ~xrRigidBody() override;
    xrRigidBody(const xrRigidBody&) = delete;
    xrRigidBody& operator=(const xrRigidBody&) = delete;

    CollisionShapeRecord* shapeRecord = nullptr;
    // The two a character's sweep reads for its gravity, side by side so that they share a cache
    // line wherever the (16-byte aligned) body lies.
    xrDiscreteDynamicsWorld* world = nullptr;
    float characterGravityFactor = 1.0f;
    xrMotionState* motionState = nullptr;
};

}  // namespace orv::physics
