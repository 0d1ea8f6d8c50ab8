#include "physics/bodies/rigid_body.h"

#include "physics/bodies/collision_shapes.h"
#include "physics/core/physics_world.h"

namespace orv::physics {

xrRigidBody::~xrRigidBody() {
    if (world != nullptr) world->removeCollisionObject(this);
    world = nullptr;
    if (shapeRecord != nullptr && shapeRecord->directUser == motionState) shapeRecord->directUser = nullptr;
    ReleaseCollisionShape(shapeRecord);
}

}  // namespace orv::physics
