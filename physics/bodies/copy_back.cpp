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

}  // namespace orv::physics
