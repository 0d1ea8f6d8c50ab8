#include "physics/characters/sweep_context.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <new>

#include "physics/bodies/motion_state.h"
#include "physics/bodies/rigid_body.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "scene/transforms/transform_commits.h"

namespace orv::physics {
namespace {

IntrusiveList<EntSweepContext> g_sweeps;   // movement lock
IntrusiveList<EntSweepContext> g_waiting;  // movement lock: entities waiting for a sweep result
std::uint32_t g_passNumber = 0;            // movement lock
SweepRun g_run;                            // movement lock

EntSweepContext* ContextOf(const scene::EntityRecord& entity) {
    return static_cast<EntSweepContext*>(entity.body.sweepContext);
}

void Queue(EntSweepContext& context) {
    if ((context.flags & kSweepListed) != 0) return;
    context.flags |= kSweepListed;
    context.passStamp = g_passNumber;
    AppendListNode(g_sweeps, context.link, &context);
}

void LeaveWaitingList(EntSweepContext& context) {
    if (!context.waiting) return;
    UnlinkListNode(g_waiting, &context.waitLink, false);
    context.waiting = false;
}

}  // namespace

bool SweepHitCallback::needsCollision(btBroadphaseProxy* proxy) const {
    // A group that collides with itself would otherwise find the character's own body, already
    // moved to the target, and stop every move short.
    if (self != nullptr && proxy->m_clientObject == self) return false;
    return ClosestConvexResultCallback::needsCollision(proxy);
}

btScalar SweepHitCallback::addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) {
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_shapePart : 0;
    triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
}

IntrusiveList<EntSweepContext>& SweepList() { return g_sweeps; }
std::uint32_t& SweepPassNumber() { return g_passNumber; }
SweepRun& CurrentSweepRun() { return g_run; }
IntrusiveList<EntSweepContext>& WaitingEnts() { return g_waiting; }

void FreeSweepContext(EntSweepContext* context) {
    context->~EntSweepContext();
    btAlignedFree(context);
}

void ConstructEntSweepContext(scene::EntityRecord& entity, xrMotionState& motion, btConvexShape& shape) {
    void* block = btAlignedAlloc(sizeof(EntSweepContext), alignof(EntSweepContext));
    if (block == nullptr) return;
    auto* context = ::new (block) EntSweepContext;
    context->link.owner = context;
    render::Vector3 p{};
    scene::GetEntPosition(entity, p, true);
    const btVector3 position(p.x, p.y, p.z);
    context->target = context->requestedTarget = context->result = position;
    context->entity = &entity;
    context->hasEntity = true;
    context->groupBit = motion.groupBit;
    context->mask = motion.mask;
    context->body = motion.body;
    context->world = motion.world;
    // The body is not queued for any command yet: no body pass reads or writes it.
    context->gravity.world = motion.body->world;
    context->gravity.factor = motion.body->characterGravityFactor;
    motion.body->sweepGravity = &context->gravity;
    context->shape = &shape;
    context->maxSlope = entity.body.maxSlope;
    context->responseMode = entity.body.characterResponse;
    {
        std::lock_guard movement(MovementLock());
        entity.body.sweepContext = context;
    }
    std::lock_guard transforms(EntityTransformLock());
    motion.character = true;
}

void DestroyEntSweepContext(scene::EntityRecord& entity) {
    std::lock_guard movement(MovementLock());
    EntSweepContext* context = ContextOf(entity);
    if (context == nullptr) return;
    LeaveWaitingList(*context);
    {
        // The body pass writes the copy with the command lock held; the body outlives the context.
        std::lock_guard command(CommandLock());
        if (context->body != nullptr) context->body->sweepGravity = nullptr;
    }
    entity.body.sweepContext = nullptr;
    context->entity = nullptr;
    context->hasEntity = false;
    if (g_run.running && context->sweepRun == g_run.number) {
        context->flags |= kSweepDestroyRequested;
        context->doomedNext = g_run.doomed;
        g_run.doomed = context;
        return;
    }
    if ((context->flags & kSweepListed) != 0) UnlinkListNode(g_sweeps, &context->link, false);
    FreeSweepContext(context);
}

namespace {

// The request itself, with the movement lock held while a physics thread exists.
[[gnu::always_inline]] inline void Request(scene::EntityRecord& entity, const render::Vector3& target) {
    EntSweepContext* context = ContextOf(entity);
    if (context == nullptr) return;
    LeaveWaitingList(*context);
    context->waiting = true;
    AppendListNode(g_waiting, context->waitLink, context);
    context->requestStamp = Counters().frameNumber.load(std::memory_order_acquire);
    context->flags |= kSweepRequested;
    context->requestedTarget = btVector3(target.x, target.y, target.z);
    Queue(*context);
}

// Out of line, so that a request without a physics thread saves no registers for the lock.
[[gnu::noinline]] void RequestLocked(scene::EntityRecord& entity, const render::Vector3& target) {
    std::lock_guard movement(MovementLock());
    Request(entity, target);
}

}  // namespace

void RequestEntSweep(scene::EntityRecord& entity, const render::Vector3& target) {
    // A sweep towards a non-finite point would leave the body, and every later move, non-finite.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return;
    // Without a physics thread the sweep pass and the hand-over run on this thread, between its
    // commands: no other thread reads or writes the lists and the request fields, and the lock is
    // not even looked up.
    if (PhysicsThreadExists()) {
        RequestLocked(entity, target);
        return;
    }
    Request(entity, target);
}

void ResetEntSweep(scene::EntityRecord& entity, const render::Vector3& position, xrDiscreteDynamicsWorld* world) {
    std::lock_guard movement(MovementLock());
    EntSweepContext* context = ContextOf(entity);
    if (context == nullptr) return;
    context->resetPosition = btVector3(position.x, position.y, position.z);
    context->resetWorld = world;
    context->flags |= kSweepResetRequested;
    Queue(*context);
}

}  // namespace orv::physics
