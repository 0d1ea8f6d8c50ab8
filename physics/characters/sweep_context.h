#pragma once
// The movement sweep context of a character entity: where its last sweep ended, where the next one
// goes, and what its sweep needs; and the working state of one sweep. The main thread requests sweeps (under
// the movement lock); the executor's sweep pass runs them on the stepping thread with the lock
// released and the context marked running; the main-loop step places the entity at the result.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"
#include "physics/bodies/rigid_body.h"
#include "scene/entities/entity_record.h"

namespace orv::physics {

class xrDiscreteDynamicsWorld;
class xrMotionState;

// Context flags (in `flags`, on the request line).
inline constexpr std::uint32_t kSweepListed = 1;
inline constexpr std::uint32_t kSweepDestroyRequested = 2;
inline constexpr std::uint32_t kSweepResetRequested = 4;
inline constexpr std::uint32_t kSweepRequested = 8;

// The closest convex hit, keeping the hit's shape part and triangle, which the library's callback
// drops.
struct SweepHitCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepHitCallback() : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)) {}
    // Closest fraction 1, the ends, no object, the filter.
    void Reset(const btVector3& from, const btVector3& to, std::uint32_t group, std::uint32_t mask) {
        m_closestHitFraction = 1.0f;
        m_convexFromWorld = from;
        m_convexToWorld = to;
        m_hitCollisionObject = nullptr;
        m_hitNormalWorld.setZero();
        m_hitPointWorld.setZero();
        m_collisionFilterGroup = static_cast<int>(group);
        m_collisionFilterMask = static_cast<int>(mask);
        part = 0;
        triangle = 0;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override;

    // The body that does the sweeping, never reported.
    const btCollisionObject* self = nullptr;
    std::int32_t part = 0;
    std::int32_t triangle = 0;
};

// A hit as the slide keeps it.
struct SweepHit {
    btScalar fraction = 1.0f;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    std::int32_t part = 0;
    std::int32_t triangle = 0;
};

// One sweep's working state: the hit callback, the hits of the current slide and the vectors of
// the step in progress, and the maximum slope of the sweep (the context's when its pass began). The
// sweep pass keeps one for all its sweeps, so that the contexts hold only what lasts from one tick
// to the next.
struct SweepScratch {
    SweepHitCallback hit;
    // Where the sweep in progress starts: the context's target when its sweep begins (between
    // sweeps a context's start and target are the same point).
    btVector3 start{0, 0, 0};
    float maxSlope = 45.0f;
    SweepHit saved[2];
    std::int32_t hitCount = 0;
    btVector3 move{0, 0, 0};
    btVector3 sweepOrigin{0, 0, 0};
    btVector3 gravityDisplacement{0, 0, 0};
    // The ends of the library's sweep: the identity basis, set once, and the origins each sweep
    // sets.
    btTransform sweepFrom = btTransform::getIdentity();
    btTransform sweepTo = btTransform::getIdentity();
};

// The context starts on a cache line (it is allocated with its own alignment) and keeps to three
// lines what a tick reads and writes, each line read by as few of its steps as can be: the first
// holds what the hand-over reads (the waiting link, the entity and the result); the second the
// sweep list's link and what a request writes and the taking of a pass reads; the third what the
// sweep moves and sweeps with. A request touches the first two lines, the taking of a pass only the
// second (what the sweep needs of it is copied out of the context), the sweep the third and the
// result on the first, the hand-over only the first. The reset position and world and the link of
// the destroyed-while-running chain follow.
struct alignas(64) EntSweepContext {
    // In the waiting list (waiting) from a request until the hand-over places the entity.
    ListNode<EntSweepContext> waitLink;
    bool waiting = false;
    std::uint32_t requestStamp = 0;
    scene::EntityRecord* entity = nullptr;  // null once the entity lost its physics during a sweep
    btVector3 result{0, 0, 0};

    alignas(64) ListNode<EntSweepContext> link;
    std::uint32_t flags = 0;
    std::uint32_t passStamp = 0;  // the sweep pass that appended it to the sweep list
    btVector3 requestedTarget{0, 0, 0};
    float maxSlope = 45.0f;
    std::int32_t responseMode = 0;
    std::uint32_t sweepRun = 0;  // the run of the sweep pass that last swept it (SweepRun::number)
    bool hasEntity = false;      // entity is not null (kept here for the taking of a pass)

    // The body's world and gravity factor, kept current by the body (see xrRigidBody::sweepGravity).
    alignas(64) SweepGravity gravity;
    btVector3 target{0, 0, 0};
    xrRigidBody* body = nullptr;
    btConvexShape* shape = nullptr;
    xrDiscreteDynamicsWorld* world = nullptr;
    // The body's collision filter, fixed when the body is built (before its context).
    std::uint32_t groupBit = 0;
    std::uint32_t mask = 0;

    btVector3 resetPosition{0, 0, 0};
    xrDiscreteDynamicsWorld* resetWorld = nullptr;
    EntSweepContext* doomedNext = nullptr;
};
static_assert(offsetof(EntSweepContext, result) + sizeof(btVector3) <= 64 && offsetof(EntSweepContext, link) == 64 &&
                  offsetof(EntSweepContext, hasEntity) < 128 && offsetof(EntSweepContext, gravity) == 128 &&
                  offsetof(EntSweepContext, mask) < 192,
              "the three lines of a tick");

// The sweeps of a pass run with the movement lock released. The pass numbers its run and marks
// itself running (movement lock), and each context it sweeps carries the run's number, so that a
// context is running exactly while its run is: nothing has to clear a mark on every context when
// the pass ends. A context destroyed while running is only marked and chained here; the pass frees
// the chain when its sweeps are done. (A number that comes round again after 2^32 passes can only
// make a destroy wait for the end of that pass, which is always safe.)
struct SweepRun {
    std::uint32_t number = 0;
    bool running = false;
    EntSweepContext* doomed = nullptr;
};

// The body build of a character: a context at the entity's global position, in the sweep list of
// nobody yet; the entity's slope and response copied in.
void ConstructEntSweepContext(scene::EntityRecord& entity, xrMotionState& motion, btConvexShape& shape);
// The entity loses its physics: the context goes, or, while its sweep runs, is marked for the
// sweep pass to free. The entity also leaves the waiting list.
void DestroyEntSweepContext(scene::EntityRecord& entity);
// A sweep of the entity's context to `target` (world space). The entity waits for the result.
void RequestEntSweep(scene::EntityRecord& entity, const render::Vector3& target);
// The entity was placed at `position` (world space) in the physics world `world` (null for none)
// without a sweep, as a relink places it: the next pass starts its sweeps there.
void ResetEntSweep(scene::EntityRecord& entity, const render::Vector3& position, xrDiscreteDynamicsWorld* world);

// The sweep list (movement lock).
IntrusiveList<EntSweepContext>& SweepList();
// The number of the running (or next) sweep pass; contexts appended during a pass carry it.
std::uint32_t& SweepPassNumber();
// The sweep pass's run (movement lock).
SweepRun& CurrentSweepRun();
// The contexts whose entities wait for a sweep result, oldest request first, through their wait
// links (movement lock).
IntrusiveList<EntSweepContext>& WaitingEnts();
// Frees the context (movement lock held, context out of the sweep list).
void FreeSweepContext(EntSweepContext* context);

}  // namespace orv::physics
