/*
 * Gives an entity a rigid body while its collision group is not 0 and takes the body away again.
 * ApplyEntCollisionGroup drives this: CreateEntRigidBody builds the shape, motion state and body
 * and posts them to the world, then EnableEntPhysics raises the counters up the parent chain.
 * Teardown calls DetachEntPhysics to lower them, then DestroyEntPhysics. The counters in
 * `entity.body` are shared by these walks, so every raise needs its matching drop. A body also
 * holds one acquisition of its world's physics, which a relink gives back in
 * RemoveEntBodyFromWorld and takes again in AddEntBodyToWorld.
 */
#include "physics/bodies/body_lifecycle.h"

#include <cmath>
#include <mutex>
#include <new>

#include "physics/bodies/body_link.h"
#include "physics/bodies/collision_groups.h"
#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/ports/character_ports.h"
#include "physics/core/aligned_new.h"
#include "physics/core/block_pool.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/joints/ports/constraint_ports.h"
#include "scene/scene_state.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "scene/worlds/world_record.h"

namespace orv::physics {
namespace {

xrMotionState* MotionStateOf(const scene::EntityRecord& entity) {
    return static_cast<xrMotionState*>(entity.body.motionState);
}

bool Deactivated(const scene::EntityRecord& entity) { return (entity.listFlags & kEntDeactivated) != 0; }

// A group out of range becomes 0, which means no body, and not the nearest group: 33 gives 0, not
// 32.
std::int32_t Clamped(std::int32_t group) { return group < 0 || group > kCollisionGroups ? 0 : group; }

// Sets the scale the entity already has once more with `scaleSync` on. The old flag is put back
// afterwards, so a caller that had it on keeps it on.
void RefreshScale(scene::EntityRecord& entity) {
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    scene::SetEntScale(entity, entity.scale);
    state.scaleSync = saved;
}

render::Vector3 WorldScaleOf(scene::EntityRecord& entity) {
    const render::Matrix4x4& m = scene::GetEntWorldMatrix(entity);
    auto length = [&](int row) {
        // Each axis scale is the length of one matrix row: a row of (0, 3, 4) gives 5. Lengths are
        // never negative, so a mirrored axis loses its sign.
        const float* r = &m.m[row * 4];
        return std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    };
    return {length(0), length(1), length(2)};
}

// The counter walk from `start` upwards. `delta` +1 when a body or subtree arrives, -1 when it goes.
void WalkCounters(scene::EntityRecord* start, bool uniform, int delta) {
    // The two counters climb together but stop separately. An entity counts its own body and each
    // direct child whose counter is not zero, not every body below it. When the first of two
    // children gets a body, the parent goes from 0 to 1 and the walk moves on to the grandparent;
    // the second takes the parent to 2 and stops there, so the grandparent stays at 1.
    bool physics = true;
    scene::SceneState& state = scene::Scene();
    const bool saved = state.scaleSync;
    state.scaleSync = true;
    for (scene::EntityRecord* e = start; e != nullptr && (uniform || physics); e = e->Parent()) {
        if (uniform) {
            if (delta > 0) {
                // Only the first holder makes the scale uniform; for later ones it was done
                // already, and the ancestors are counted too.
                if (e->body.sphereColliders == 0)
                    MakeEntScaleUniform(*e);
                else
                    uniform = false;
                ++e->body.sphereColliders;
            } else if (e->body.sphereColliders != 0 && --e->body.sphereColliders != 0) {
                // Another holder remains here, so this entity still counts for its parent and the
                // walk must not lower the counts above.
                uniform = false;
            }
        }
        if (physics) {
            if (delta > 0) {
                // Any value but 1 means the entity was counted by its parent before, so the
                // ancestors need no change.
                if (++e->body.physicsDescendants != 1) physics = false;
            } else if (e->body.physicsDescendants != 0 && --e->body.physicsDescendants != 0) {
                physics = false;
            }
        }
    }
    state.scaleSync = saved;
}

}  // namespace

btVector3 EntShapeScaling(scene::EntityRecord& entity, render::Vector3 worldScale) {
    const render::Vector3& s = entity.body.shapeScale;
    return SafeLocalScaling(btVector3(worldScale.x * s.x, worldScale.y * s.y, worldScale.z * s.z));
}

void MakeEntScaleUniform(scene::EntityRecord& entity) {
    const render::Vector3& s = entity.scale;
    // The sign is dropped and the largest size wins: (-3, 1, 2) becomes (3, 3, 3).
    const float m = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    scene::SetEntScale(entity, {m, m, m});
}

// The entity must have no body yet, since its motion state is overwritten without being released.
// The counters are left to the caller, which follows a success with EnableEntPhysics unless they
// already include this body.
bool CreateEntRigidBody(scene::EntityRecord& entity) {
    scene::WorldRecord* worldRecord = scene::WorldRecordOf(entity);
    // Nothing needs undoing here. Every failure after this line has to release the world's physics
    // again.
    if (worldRecord == nullptr || !scene::AcquireWorldPhysics(*worldRecord)) return false;
    xrDiscreteDynamicsWorld* physicsWorld = worldRecord->physicsWorld;
    // The shape may still serve the entity's previous body, which the stepping thread uses until
    // the executor deletes it: the build reads it with the step excluded.
    std::lock_guard step(StepLock());
    // A character's sweep context is made under the movement lock, which comes before the command
    // lock wherever the two are held together.
    std::lock_guard movement(MovementLock());
    std::lock_guard command(CommandLock());

    CollisionShapeRecord* record = nullptr;
    if (entity.body.shapes.first == nullptr) {
        record = MakeDefaultShapeRecord();
        // The small scale is stored in the entity, so it still applies when shapes are added
        // later, unless something else sets it.
        entity.body.shapeScale = {0.1f, 0.1f, 0.1f};
    } else if (entity.body.shapeCount >= 2) {
        record = MakeCompoundShapeRecord(entity);
    } else {
        // A single shape is shared, not copied, so the body takes a reference of its own, which
        // the failure path below gives back.
        record = entity.body.shapes.first->owner;
        ++record->references;
    }
    if (record == nullptr) {
        scene::ReleaseWorldPhysics(*worldRecord);
        return false;
    }
    // This must come before the world scale is read below, so that the shape gets the uniform
    // scale: an entity without a parent scaled (1, 2, 3) gives its shape a world scale of (3, 3,
    // 3).
    MakeEntScaleUniform(entity);

    const btTransform start = EntityBodyTransform(entity);
    auto* motion = NewAligned<xrMotionState>(start);
    // The inertia is that of the shape as it is simulated: at the scaling the body gets, not at the
    // unit size the primitives are made with (a unit box is twice as wide as a box of half size 0.5
    // and has four times its inertia).
    const btVector3 scaling = EntShapeScaling(entity, WorldScaleOf(entity));
    record->shape->setLocalScaling(scaling);
    const float mass = entity.body.mass;
    render::Vector3& stored = entity.body.localInertia;
    // With zero mass, which Bullet treats as a static body, the stored inertia is left as it was;
    // otherwise the computed one replaces it in the entity.
    if (mass != 0.0f) {
        btVector3 computed(0, 0, 0);
        record->shape->calculateLocalInertia(mass, computed);
        stored = {computed.x(), computed.y(), computed.z()};
    }
    const btVector3 inertia(stored.x, stored.y, stored.z);
    xrRigidBody* body = nullptr;
    if (motion != nullptr) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, motion, record->shape, inertia);
        body = NewPooled<xrRigidBody>(PoolOf<xrRigidBody>(), info);
    }
    if (motion == nullptr || body == nullptr) {
        ReleaseCollisionShape(record);
        delete motion;  // never queued: nothing else knows it
        scene::ReleaseWorldPhysics(*worldRecord);
        return false;
    }
    body->characterGravityFactor = entity.body.gravityFactor;
    body->shapeRecord = record;
    body->motionState = motion;
    // A character is not moved by the simulation, only by its sweeps.
    const bool character = entity.body.character;
    const render::Vector3& lf = entity.body.linearFactor;
    body->setLinearFactor(character ? btVector3(0, 0, 0) : btVector3(lf.x, lf.y, lf.z));
    const float af = character ? 0.0f : entity.body.angularFactor;
    body->setAngularFactor(btVector3(af, af, af));
    // The body points to the link and not to the motion state, because records that hold a count
    // on the link can outlive the motion state.
    body->setUserPointer(motion->link);
    if ((record->flags & kShapeCompound) == 0) record->directUser = motion;
    motion->link->motionState.store(motion, std::memory_order_release);
    motion->groupBit = CollisionGroupBit(entity.collisionGroup);
    motion->mask = CollisionMaskOf(entity.collisionGroup);
    motion->body = body;
    motion->world = physicsWorld;
    motion->postedScaling = scaling;
    {
        // The motion state's entity and the link's copy are set under one lock, so a thread that
        // holds it sees both or neither.
        std::lock_guard transforms(EntityTransformLock());
        motion->entity = &entity;
        motion->link->entity.store(&entity, std::memory_order_release);
        motion->SetFeedback(entity.body.feedback);
    }
    entity.body.motionState = motion;
    scene::NoteEntCullChange(entity);
    // The cast is valid only for a convex shape, so a character with any other shape, such as a
    // Bullet compound, gets no sweep context.
    if (character && record->shape->isConvex())
        GetCharacterPorts().createSweepContext(entity, *motion, *static_cast<btConvexShape*>(record->shape));

    btTransform t;
    motion->getWorldTransform(t);
    {
        std::lock_guard transforms(EntityTransformLock());
        motion->setWorldTransform(t);
    }
    motion->PostAddToWorld(scaling);
    // A deactivated entity keeps its body, but the removal queued right after the add leaves it
    // out of the world.
    if (Deactivated(entity)) motion->PostRemoveFromWorld();
    // The constraints of the children and the entity's own are built again against the new body.
    const ConstraintPorts& constraints = GetConstraintPorts();
    scene::ForEachChild(entity, [&](scene::EntityRecord& child) {
        constraints.applyEntConstraintKind(child, child.body.constraintKind);
    });
    constraints.applyEntConstraintKind(entity, entity.body.constraintKind);
    return true;
}

bool RebuildEntBody(scene::EntityRecord& entity) {
    // Read before DestroyEntPhysics clears the motion state. That call leaves the counters alone,
    // so a body that replaces another needs no walk, a first body is counted, and a lost one is
    // taken off.
    const bool counted = MotionStateOf(entity) != nullptr;
    DestroyEntPhysics(entity);
    if (CreateEntRigidBody(entity)) {
        if (!counted) EnableEntPhysics(entity, false);
        return true;
    }
    if (counted) DetachEntPhysics(entity, false);
    return false;
}

// Also works on an entity without a body, whose constraints and sweep context are still dropped.
// The world's physics is released only when there was a motion state, once for the acquisition
// made with it.
void DestroyEntPhysics(scene::EntityRecord& entity) {
    GetConstraintPorts().retireEntConstraints(entity);
    GetCharacterPorts().destroySweepContext(entity);
    if (xrMotionState* motion = MotionStateOf(entity)) {
        motion->Detach();
        entity.body.motionState = nullptr;
        scene::NoteEntCullChange(entity);
        if (scene::WorldRecord* world = scene::WorldRecordOf(entity)) scene::ReleaseWorldPhysics(*world);
    }
}

void ApplyEntCollisionGroup(scene::EntityRecord& entity, std::int32_t group, bool recursive) {
    group = Clamped(group);
    // The children come before the test for an unchanged group, so they get the group even when
    // this entity already has it.
    if (recursive)
        scene::ForEachChild(entity, [&](scene::EntityRecord& child) {
            ApplyEntCollisionGroup(child, group, true);
            RefreshScale(child);
        });
    if (group == entity.collisionGroup) return;
    // The motion state is tested as well because a group can be set without a body, when making it
    // failed; such an entity was never counted, so there is nothing to take off.
    if (entity.collisionGroup != 0 && MotionStateOf(entity) != nullptr) {
        DetachEntPhysics(entity, false);
        DestroyEntPhysics(entity);
    }
    // The group must be stored first, as CreateEntRigidBody reads the entity's group bit and mask
    // from it. It stays set even if the body cannot be made.
    entity.collisionGroup = group;
    if (group != 0 && CreateEntRigidBody(entity)) EnableEntPhysics(entity, false);
}

void DetachEntPhysics(scene::EntityRecord& entity, bool removeBodies) {
    const ConstraintPorts& constraints = GetConstraintPorts();
    constraints.applyEntConstraintKind(entity, 0);
    if (!removeBodies) {
        scene::ForEachChild(entity, [&](scene::EntityRecord& child) { constraints.applyEntConstraintKind(child, 0); });
        // The walk starts at the entity itself, since it is its own body that goes.
        WalkCounters(&entity, true, -1);
        return;
    }
    RemoveEntBodyFromWorld(entity);
    // The subtree keeps its own counts and takes just one from the parent, however many bodies it
    // holds. It must have been counted there, and the entity must still be linked to the old
    // parent.
    WalkCounters(entity.Parent(), entity.body.sphereColliders > 0, -1);
}

void EnableEntPhysics(scene::EntityRecord& entity, bool addBodies) {
    if (!addBodies) {
        WalkCounters(&entity, true, +1);
        return;
    }
    const bool uniform = entity.body.sphereColliders > 0;
    // The walk below starts at the parent and does not reach the entity, so its own scale is made
    // uniform here. The new parent must already be set.
    if (uniform) MakeEntScaleUniform(entity);
    WalkCounters(entity.Parent(), uniform, +1);
    AddEntBodyToWorld(entity);
}

void AddEntBodyToWorld(scene::EntityRecord& entity) {
    if (xrMotionState* motion = MotionStateOf(entity)) {
        scene::WorldRecord* world = scene::WorldRecordOf(entity);
        // The physics is acquired for a deactivated entity too, though nothing is posted for it,
        // because RemoveEntBodyFromWorld releases it for each body, active or not.
        const bool acquired = world != nullptr && scene::AcquireWorldPhysics(*world);
        if (acquired && !Deactivated(entity)) {
            motion->PostAddToWorldOf(world->physicsWorld);
            GetConstraintPorts().postEntConstraintWorld(entity, world->physicsWorld);
        }
        // A character is where the relink put it, in its new world's physics world: its sweeps
        // start there, not where its last sweep ended (nor in the world it left, whose physics
        // world may go).
        if (entity.body.sweepContext != nullptr) {
            render::Vector3 position{};
            scene::GetEntPosition(entity, position, true);
            GetCharacterPorts().resetSweep(entity, position, acquired ? world->physicsWorld : nullptr);
        }
    }
    scene::ForEachChild(entity, [](scene::EntityRecord& child) {
        // A count of zero means no body anywhere below, so the whole branch is skipped.
        if (child.body.physicsDescendants != 0) AddEntBodyToWorld(child);
    });
}

void RemoveEntBodyFromWorld(scene::EntityRecord& entity) {
    scene::ForEachChild(entity, [](scene::EntityRecord& child) {
        if (child.body.physicsDescendants != 0) RemoveEntBodyFromWorld(child);
    });
    // This comes before the test for a body, so that an entity without one still has its
    // constraint taken out of the world.
    if (!Deactivated(entity)) GetConstraintPorts().postEntConstraintWorld(entity, nullptr);
    xrMotionState* motion = MotionStateOf(entity);
    if (motion == nullptr) return;
    if (!Deactivated(entity)) motion->PostRemoveFromWorld();
    // The world is looked up from the entity, so this has to run while the entity is still in the
    // world it is leaving.
    if (scene::WorldRecord* world = scene::WorldRecordOf(entity)) scene::ReleaseWorldPhysics(*world);
}

void ReleaseEntPhysics(scene::EntityRecord& entity) {
    // Not recursive: the children keep their groups and bodies. The entity's own counts are taken
    // off its ancestors here.
    ApplyEntCollisionGroup(entity, 0, false);
    GetConstraintPorts().releaseEntConstraint(entity);
    // A descendant's body queues its ancestors for the copy-back too; an ancestor without a body of
    // its own has no motion state to take it off the list when it is killed.
    {
        std::lock_guard transforms(EntityTransformLock());
        // The flag is read under the same lock that guards the unlinking, so the node cannot be
        // unlinked twice.
        if (entity.physicsMovedQueued) {
            UnlinkListNode(PhysicsMovedEnts(), &entity.physicsMovedLink, false);
            entity.physicsMovedQueued = false;
        }
    }
    RemoveAllEntShapes(entity, false);
}

}  // namespace orv::physics
