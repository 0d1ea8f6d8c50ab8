#include "physics/bodies/copy_back.h"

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

// Asks for the lines of an entity that its copy-back reads and writes: the transform and its
// stamps, the scene node, the buffer's current index with the sweep context, its matrices (the
// entry's position, and its rotation rows read back when the step left them), and the three
// matrix caches that the copy-back of a moved child forms in its parent. The moved entities lie
// spread over memory, and each would otherwise wait for its lines one after another. (A prefetch
// changes no value.)
void PrefetchCopyBack(const scene::EntityRecord& entity) {
    __builtin_prefetch(&entity.flags, 1);
    __builtin_prefetch(&entity.previousRotation, 1);
    __builtin_prefetch(&entity.node);
    __builtin_prefetch(&entity.physicsBuffer.current);
    __builtin_prefetch(&entity.physicsBuffer.transforms[0]);
    __builtin_prefetch(&entity.physicsBuffer.transforms[1]);
    __builtin_prefetch(&entity.caches[scene::kCacheInverseWorld], 1);
    __builtin_prefetch(&entity.caches[scene::kCacheInverseWorldRotation], 1);
    __builtin_prefetch(&entity.caches[scene::kCacheLocalRotation], 1);
}

}  // namespace

scene::EntityRecord* TakeTransformedEntity() {
    auto& moved = PhysicsMovedEnts();
    auto* first = TakeFirstListNode(moved);
    if (first == nullptr) return nullptr;
    auto* entity = first->owner;
    entity->physicsMovedQueued = false;
    // The entity after this one, while this one is applied.
    if (moved.first != nullptr) PrefetchCopyBack(*moved.first->owner);
    return entity;
}

void ReadBackEntryRotations(scene::PhysicsDoubleBuffer& buffer, std::uint32_t index) {
    render::EulerAngles rotation;
    render::MatrixToEulerWithRoundTrip(rotation, buffer.normalised[index], buffer.transforms[index]);
    buffer.readback[index] = scene::kReadbackNormalised;
}

void CopyEntryRotations(scene::PhysicsDoubleBuffer& buffer, std::uint32_t from, std::uint32_t to) {
    buffer.normalised[to] = buffer.normalised[from];
    buffer.readback[to] = buffer.readback[from];
}

namespace {

bool Filled(std::uint8_t readback) { return readback == scene::kReadbackNormalised; }

// Fills the rotations of an entry that the step left unfilled, as the step fills them on a physics
// thread, so that an entry applied again (an ancestor of moved entities is queued with them every
// tick) is read back once. An entry marked as having the other entry's rows takes that one's
// rotations when they are filled. Otherwise it is read back, and the other entry, written by the
// step after this one, takes the same rotations when it is marked as having this one's rows (its
// body did not turn in that step): an unturned body then needs no readback at all. Entity
// transform lock held: the step reads and writes the entries under it.
void FillEntry(scene::PhysicsDoubleBuffer& buffer, std::uint32_t index) {
    const std::uint32_t other = index ^ 1;
    if (buffer.readback[index] == scene::kReadbackLikeOther && Filled(buffer.readback[other])) {
        CopyEntryRotations(buffer, other, index);
        return;
    }
    ReadBackEntryRotations(buffer, index);
    if (buffer.readback[other] == scene::kReadbackLikeOther) CopyEntryRotations(buffer, index, other);
}

}  // namespace

void ApplyBodyTransform(scene::EntityRecord& entity) {
    scene::PhysicsDoubleBuffer& buffer = entity.physicsBuffer;
    const std::uint32_t index = buffer.current.load(std::memory_order_acquire) & 1;
    if (buffer.valid[index].load(std::memory_order_acquire) == 0 || entity.body.sweepContext != nullptr) return;
    const render::Vector3 position = scene::PhysicsEntryPosition(buffer, index);
    if (entity.Parent() != nullptr) {
        scene::SetEntGlobalRotationMatrix(entity, position, buffer.transforms[index]);
        return;
    }
    // Without a parent the rotation is normalised by itself alone, which the step did when it
    // filled the entry.
    if (!Filled(buffer.readback[index])) FillEntry(buffer, index);
    scene::SetEntPositionNormalisedRotation(entity, position, buffer.normalised[index]);
}

void ApplyTransformedEntities() {
    while (scene::EntityRecord* entity = TakeTransformedEntity()) ApplyBodyTransform(*entity);
}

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
