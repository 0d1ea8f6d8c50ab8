#include "physics/characters/sweep_moves.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "physics/bodies/collision_shapes.h"
#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/contacts/contact_hook.h"
#include "physics/core/physics_world.h"

namespace orv::physics {
namespace {

// Counted by the sweeps, which run under the step lock; read by anyone.
std::atomic<std::uint64_t> g_sweeps{0};

// The step off a resolved hit along its normal.
constexpr float kHitOffset = 0.004f;
// 180 / pi as a single-precision value.
constexpr float kDegreesPerRadian = 57.29577791868205f;

// The hit sits on a part of a mesh shape whose surface was stairs when the shape's collision data
// were built. The flags are read from the data record the shape uses, never from the mesh: the
// main thread may change the mesh's surfaces while the sweep runs.
bool OnStairs(const SweepHitCallback& hit) {
    const btCollisionObject* object = hit.m_hitCollisionObject;
    if (object == nullptr) return false;
    auto* record = static_cast<const CollisionShapeRecord*>(object->getCollisionShape()->getUserPointer());
    if (record == nullptr || (record->flags & kShapeMesh) == 0 || hit.part < 0) return false;
    const CollisionShapeRecord* data = record->dataRecord;
    return data != nullptr && hit.part < data->triangleArray->getNumSubParts() && data->stairsParts[hit.part];
}

SweepHit Saved(const SweepHitCallback& hit) {
    return {hit.m_closestHitFraction,
            hit.m_hitNormalWorld,
            hit.m_hitPointWorld,
            hit.m_hitCollisionObject,
            hit.part,
            hit.triangle};
}

// The character contact flag raised for the length of a sweep.
struct CharacterContacts {
    CharacterContacts() { RaiseCharacterContactFlag(); }
    ~CharacterContacts() { LowerCharacterContactFlag(); }
    CharacterContacts(const CharacterContacts&) = delete;
    CharacterContacts& operator=(const CharacterContacts&) = delete;
};

void Finish(EntSweepContext& context, SweepScratch& scratch) {
    scratch.hitCount = 0;
    context.result = context.target;
}

}  // namespace

void ApplySweepGravity(EntSweepContext& context, SweepScratch& scratch) {
    // The world's gravity is set by the executor's world pass and the body's world by its body
    // pass, both in the executor run (under the step lock) that also runs the sweeps: nothing
    // writes them while a sweep reads them, so no lock is taken.
    const xrDiscreteDynamicsWorld* world = context.gravity.world;
    const btVector3 gravity = world != nullptr ? world->Gravity() : btVector3(0, 0, 0);
    context.target += gravity * context.gravity.factor;
    scratch.gravityDisplacement = context.target - scratch.start;
}

bool ConvexSweepStep(EntSweepContext& context, SweepScratch& scratch) {
    scratch.move = context.target - scratch.start;
    // The squared length is 0 (or NaN) exactly when the length is.
    if (!(scratch.move.length2() > 0.0f)) return false;
    scratch.sweepOrigin = scratch.start;
    scratch.sweepFrom.setOrigin(scratch.start);
    scratch.sweepTo.setOrigin(context.target);
    SweepHitCallback& hit = scratch.hit;
    hit.self = context.body;
    hit.Reset(scratch.start, context.target, context.groupBit, context.mask);
    if (context.world == nullptr) return false;
    g_sweeps.store(g_sweeps.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    context.world->convexSweepTest(context.shape, scratch.sweepFrom, scratch.sweepTo, hit, 0.0f);
    if (hit.m_closestHitFraction >= 1.0f || hit.m_hitCollisionObject == nullptr) return false;
    btManifoldPoint point(btVector3(0, 0, 0), btVector3(0, 0, 0), -hit.m_hitNormalWorld, 0.0f);
    point.m_positionWorldOnA = hit.m_hitPointWorld;
    point.m_positionWorldOnB = hit.m_hitPointWorld;
    point.m_partId0 = 0;
    point.m_index0 = 0;
    point.m_partId1 = hit.part;
    point.m_index1 = hit.triangle;
    OnContactPoint(*context.body, *hit.m_hitCollisionObject, point);
    return true;
}

std::uint64_t ConvexSweepCount() { return g_sweeps.load(std::memory_order_relaxed); }

void ResolveSweepHit(EntSweepContext& context, SweepScratch& scratch) {
    const btVector3 h = scratch.sweepOrigin + scratch.move * scratch.hit.m_closestHitFraction;
    scratch.sweepOrigin = h;
    const btVector3 r = context.target - h;
    const btVector3 n = scratch.hit.m_hitNormalWorld;
    const btVector3 slid = context.target - n * r.dot(n);
    scratch.start = h + kHitOffset * n;
    context.target = slid + kHitOffset * n;
}

void SweepEntStop(EntSweepContext& context, SweepScratch& scratch) {
    CharacterContacts flag;
    if (context.body->getActivationState() != DISABLE_SIMULATION) {
        ApplySweepGravity(context, scratch);
        if (ConvexSweepStep(context, scratch)) {
            scratch.hitCount = 0;
            context.target = scratch.sweepOrigin + scratch.move * scratch.hit.m_closestHitFraction;
        }
    }
    Finish(context, scratch);
}

void SweepEntSlide(EntSweepContext& context, SweepScratch& scratch, bool limitSlope) {
    CharacterContacts flag;
    if (context.body->getActivationState() == DISABLE_SIMULATION) {
        Finish(context, scratch);
        return;
    }
    ApplySweepGravity(context, scratch);
    // Stairs hits do not count as slide hits, but count against the sweep limit: two stairs faces
    // meeting in a crease would otherwise bounce the sweep between them for ever. A slide cut off
    // by the limit stops at its last hit.
    int sweeps = 0;
    for (;; ++sweeps) {
        if (sweeps == kMaxSlideSweeps) {
            context.target = scratch.sweepOrigin;
            break;
        }
        if (!ConvexSweepStep(context, scratch)) break;
        const bool stairs = OnStairs(scratch.hit);
        const btVector3 normal = scratch.hit.m_hitNormalWorld;
        if (limitSlope) {
            bool walkable = stairs;
            if (!stairs) {
                const float y = std::clamp(static_cast<float>(normal.y()), -1.0f, 1.0f);
                walkable = !(std::acos(y) * kDegreesPerRadian > scratch.maxSlope);
            }
            // No sliding down a walkable surface.
            if (walkable && context.target.y() < scratch.start.y()) context.target.setY(scratch.start.y());
        }
        ResolveSweepHit(context, scratch);
        if (stairs) continue;
        scratch.move = context.target - scratch.start;
        if (scratch.hitCount == 0) {
            scratch.saved[0] = Saved(scratch.hit);
            scratch.hitCount = 1;
        } else if (scratch.hitCount == 1) {
            // Along the crease of the two surfaces.
            btVector3 d = normal.cross(scratch.saved[0].normal);
            const btScalar length2 = d.length2();
            if (length2 != 0.0f && length2 != 1.0f) d /= std::sqrt(length2);
            context.target = scratch.start + d * d.dot(scratch.move);
            scratch.saved[1] = Saved(scratch.hit);
            scratch.hitCount = 2;
        } else {
            context.target = scratch.sweepOrigin;
            break;
        }
    }
    Finish(context, scratch);
}

}  // namespace orv::physics
