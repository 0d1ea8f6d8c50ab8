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

void xrRigidBody::ScaleShape(const btVector3& scaling) {
    if (shapeRecord == nullptr) return;
    btCollisionShape& shape = *shapeRecord->shape;
    shape.setLocalScaling(scaling);
    // A static body has no inertia to follow its size.
    if (getInvMass() == 0.0f) return;
    btVector3 inertia(0, 0, 0);
    shape.calculateLocalInertia(getMass(), inertia);
    auto inverse = [](btScalar i) { return i != 0.0f ? 1.0f / i : 0.0f; };
    setInvInertiaDiagLocal(btVector3(inverse(inertia.x()), inverse(inertia.y()), inverse(inertia.z())));
    // The world-space inertia is otherwise refreshed only when a step moves the body: a push run
    // before that would still turn the body by the old size.
    updateInertiaTensor();
}

}  // namespace orv::physics
