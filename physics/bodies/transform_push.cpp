#include "physics/bodies/transform_push.h"

#include <cmath>
#include <mutex>

#include "physics/bodies/body_lifecycle.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/ports/character_ports.h"
#include "physics/core/physics_locks.h"
#include "render/math/rotation.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"

namespace orv::physics {

namespace {

// Characters carried by a moved entity follow it: each child with a sweep context sweeps to its new
// world position, and children with physics below them pass the move on.
void PushEntChildSweeps(scene::EntityRecord& entity) {
    scene::ForEachChild(entity, [](scene::EntityRecord& child) {
        if (child.body.sweepContext != nullptr) {
            const render::Matrix4x4& m = scene::GetEntWorldMatrix(child);
            GetCharacterPorts().requestSweep(child, {m.m[12], m.m[13], m.m[14]});
        }
        if (child.body.physicsDescendants != 0) PushEntChildSweeps(child);
    });
}

// A body put somewhere by the program starts there at rest: a new position drops its linear
// velocity and a new rotation its spin, so that it does not carry on as before from its new place.
// Step lock held.
void StopBodyMotion(btRigidBody& body, bool isPosition) {
    const btVector3 rest(0, 0, 0);
    if (isPosition) {
        body.setLinearVelocity(rest);
        body.setInterpolationLinearVelocity(rest);
    } else {
        body.setAngularVelocity(rest);
        body.setInterpolationAngularVelocity(rest);
    }
}

}  // namespace

void PushTransformToBody(scene::EntityRecord& entity, bool isPosition) {
    // The counter is not 0 when the entity itself or a descendant has physics. The children list,
    // on the line of the scene node that the transform change has just read, is looked at first.
    if (entity.node.children.first != nullptr && entity.body.physicsDescendants != 0) PushEntChildSweeps(entity);
    // A character's body moves only by its sweeps: a position becomes a sweep request there, and
    // a rotation stays with the entity. (A sweep context lives only while the entity's motion
    // state and body do, so the body need not be looked at.)
    if (entity.body.sweepContext != nullptr) {
        if (!isPosition) return;
        // Put somewhere by the program, a character starts there at rest, as a body does.
        {
            std::lock_guard step(StepLock());
            StopBodyMotion(*static_cast<xrMotionState*>(entity.body.motionState)->body, true);
        }
        // Without a parent the global position is the one just set.
        render::Vector3 global = entity.position;
        if (entity.Parent() != nullptr) scene::GetEntPosition(entity, global, true);
        GetCharacterPorts().requestSweep(entity, global);
        return;
    }
    auto* motion = static_cast<xrMotionState*>(entity.body.motionState);
    if (motion == nullptr || motion->body == nullptr) return;
    const btTransform t = EntityBodyTransform(entity);
    std::lock_guard step(StepLock());
    StopBodyMotion(*motion->body, isPosition);
    motion->body->setWorldTransform(t);
    motion->body->setInterpolationWorldTransform(t);
    motion->btDefaultMotionState::setWorldTransform(t);
    motion->graphicsIsLastEntry = false;
    motion->body->activate(true);
}

void PushScaleToShapes(scene::EntityRecord& entity, const render::Vector3& scale) {
    auto* motion = static_cast<xrMotionState*>(entity.body.motionState);
    if (motion == nullptr) return;
    // The parent's world scale times the new local scale is the entity's new world scale.
    render::Vector3 world = scale;
    if (scene::EntityRecord* parent = entity.Parent()) {
        const render::Matrix4x4& m = scene::GetEntWorldMatrix(*parent);
        auto length = [&](int row) {
            const float* r = &m.m[row * 4];
            return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        };
        world = {scale.x * length(0), scale.y * length(1), scale.z * length(2)};
    }
    motion->PostScale(EntShapeScaling(entity, world));
}

}  // namespace orv::physics
