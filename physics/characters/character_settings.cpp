/*
 * Stores each character setting in the entity and passes it on to the copy a sweep reads. The
 * gravity factor goes to the body under the step lock, slope and response go to the sweep context
 * under the movement lock, and the radius has no copy here. A context made later takes slope and
 * response from the entity, so they may be set before it exists.
 */
#include "physics/characters/character_settings.h"

#include <cmath>
#include <mutex>

#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/characters/sweep_context.h"
#include "physics/core/physics_locks.h"

namespace orv::physics {
namespace {

// Depth first, children before their parent: for A with child B and grandchild C the order is C,
// B, A. Locks are taken inside `apply`, per entity, so a sweep may run while only part of the
// subtree has the new value.
template <class Apply>
void ForSubtree(scene::EntityRecord& entity, bool recursive, const Apply& apply) {
    if (recursive) scene::ForEachChild(entity, [&](scene::EntityRecord& child) { ForSubtree(child, true, apply); });
    apply(entity);
}

// The context's fields are read by the sweep on the stepping thread: written under the movement
// lock, which a running sweep's pass retakes before it reads them again.
template <class Write>
void WriteContext(scene::EntityRecord& entity, const Write& write) {
    std::lock_guard movement(MovementLock());
    // Looked up under the lock, because DestroyEntSweepContext clears the pointer and may free the
    // context under it.
    if (auto* context = static_cast<EntSweepContext*>(entity.body.sweepContext)) write(*context);
}

}  // namespace

void ApplyEntCharacterGravityFactor(scene::EntityRecord& entity, float factor, bool recursive) {
    if (!std::isfinite(factor)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.gravityFactor = factor;
        auto* motion = static_cast<xrMotionState*>(e.body.motionState);
        // Ends this entity only: its stored factor stays and the walk goes on.
        if (motion == nullptr || motion->body == nullptr) return;
        // The sweep reads the body's factor on the stepping thread.
        std::lock_guard step(StepLock());
        motion->body->characterGravityFactor = factor;
        if (motion->body->sweepGravity != nullptr) motion->body->sweepGravity->factor = factor;
    });
}

void ApplyEntCharacterMaxSlope(scene::EntityRecord& entity, float degrees, bool recursive) {
    if (!std::isfinite(degrees)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.maxSlope = degrees;
        WriteContext(e, [&](EntSweepContext& context) { context.maxSlope = degrees; });
    });
}

void ApplyEntCharacterResponse(scene::EntityRecord& entity, std::int32_t mode, bool recursive) {
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) {
        e.body.characterResponse = mode;
        WriteContext(e, [&](EntSweepContext& context) { context.responseMode = mode; });
    });
}

void ApplyEntRadius(scene::EntityRecord& entity, const render::Vector3& radius, bool recursive) {
    if (!std::isfinite(radius.x) || !std::isfinite(radius.y) || !std::isfinite(radius.z)) return;
    ForSubtree(entity, recursive, [&](scene::EntityRecord& e) { e.body.radius = radius; });
}

}  // namespace orv::physics
