/*
 * Builds, counts, queues and steps the library worlds. CreateSharedPhysicsObjects has to succeed
 * before a world is constructed, because every world borrows the one collision configuration and
 * solver. Gravity changes and destruction go under the command lock into the world's own queue;
 * the world then joins the pending list and the physics thread is signalled, and the executor
 * drains that list. The shared objects have to outlive the worlds built on them.
 */
#include "physics/core/physics_world.h"

#include <atomic>
#include <mutex>
#include <new>

#include "physics/core/aligned_new.h"
#include "physics/core/contact_solver.h"
#include "physics/core/physics_locks.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

struct SharedObjects {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
};

// The set the worlds are built on, and the set a stopping thread still owns.
std::unique_ptr<SharedObjects> g_shared;
std::unique_ptr<SharedObjects> g_threadShared;
IntrusiveList<xrDiscreteDynamicsWorld> g_pendingWorlds;
std::atomic<std::size_t> g_liveWorlds{0};

}  // namespace

// The set is assembled in a local and published only when both parts exist, so a failed allocation
// leaves g_shared null and a later call can try again.
bool CreateSharedPhysicsObjects() {
    if (g_shared != nullptr) return true;
    auto shared = std::unique_ptr<SharedObjects>(new (std::nothrow) SharedObjects);
    if (shared == nullptr) return false;
    shared->configuration.reset(new (std::nothrow) btDefaultCollisionConfiguration());
    shared->solver.reset(NewAligned<xrSequentialImpulseSolver>());
    if (shared->configuration == nullptr || shared->solver == nullptr) return false;
    g_shared = std::move(shared);
    return true;
}

void DeleteSharedPhysicsObjects() { g_shared.reset(); }

// The move leaves g_shared null, so no new world can be made until a fresh set exists.
void HandSharedPhysicsObjectsToThread() { g_threadShared = std::move(g_shared); }

void ReleaseThreadSharedPhysicsObjects() { g_threadShared.reset(); }

bool SharedPhysicsObjectsExist() { return g_shared != nullptr; }

WorldCollisionParts::WorldCollisionParts()
    : broadphase(new btDbvtBroadphase()), dispatcher(new btCollisionDispatcher(g_shared->configuration.get())) {}

xrDiscreteDynamicsWorld::xrDiscreteDynamicsWorld()
    : WorldCollisionParts(),
      btDiscreteDynamicsWorld(WorldCollisionParts::dispatcher.get(), WorldCollisionParts::broadphase.get(),
                              g_shared->solver.get(), g_shared->configuration.get()) {
    ++g_liveWorlds;
}

std::size_t LivePhysicsWorldCount() { return g_liveWorlds; }

xrDiscreteDynamicsWorld::~xrDiscreteDynamicsWorld() {
    --g_liveWorlds;
    std::lock_guard command(CommandLock());
    // The list refers to a node inside this object, so a world deleted while still queued has to
    // leave it first. When the executor has already taken the world, the flag is clear.
    if ((flags & kWorldQueued) != 0) UnlinkListNode(g_pendingWorlds, &pendingLink, false);
    ClearPhysicsCommandQueue(queue);
}

void xrDiscreteDynamicsWorld::synchronizeMotionStates() {
    std::lock_guard transforms(EntityTransformLock());
    if (motionStatePrefetch == nullptr || m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    const int count = m_nonStaticRigidBodies.size();
    for (int i = 0; i < count; ++i) {
        // With three bodies the callback gets next as 1, 2 and 3; on the last body next equals
        // count, so it has to accept that nothing lies ahead.
        motionStatePrefetch(&m_nonStaticRigidBodies[0], i + 1, count);
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isActive()) synchronizeSingleMotionState(body);
    }
}

void xrDiscreteDynamicsWorld::QueueForCommands() {
    std::lock_guard command(CommandLock());
    if ((flags & kWorldQueued) != 0) return;
    AppendListNode(g_pendingWorlds, pendingLink, this);
    flags |= kWorldQueued;
}

void xrDiscreteDynamicsWorld::PostGravity(const btVector3& gravity) {
    std::lock_guard command(CommandLock());
    RemovePhysicsCommandsByCode(queue, kWorldGravity);
    const float payload[3] = {gravity.x(), gravity.y(), gravity.z()};
    PostPhysicsCommand(queue, kWorldGravity, payload, sizeof payload);
    QueueForCommands();
    SignalPhysicsWork();
}

void xrDiscreteDynamicsWorld::PostDestroy() {
    std::lock_guard command(CommandLock());
    // The executor tests this flag before it looks at the queue, so a world marked here is deleted
    // without its remaining commands being run.
    flags |= kWorldDestroyRequested;
    PostPhysicsCommand(queue, kWorldDestroy, nullptr, 0);
    QueueForCommands();
    SignalPhysicsWork();
}

xrDiscreteDynamicsWorld* CreatePhysicsWorld(const btVector3& gravity, MotionStatePrefetch prefetch) {
    if (g_shared == nullptr) return nullptr;
    auto* world = NewAligned<xrDiscreteDynamicsWorld>();
    if (world == nullptr) return nullptr;
    world->motionStatePrefetch = prefetch;
    // No other thread knows the new world yet, so its gravity is set at once rather than posted:
    // the caller holds the world-list lock, under which no physics lock may be taken (the
    // destruction of an entity takes them in the other order).
    world->setGravity(gravity);
    return world;
}

IntrusiveList<xrDiscreteDynamicsWorld>& PendingWorlds() { return g_pendingWorlds; }

// Zero substeps selects the library's variable step: a dt of 0.02 gives one step of 0.02, with no
// remainder carried into the next call.
void StepPhysicsWorld(xrDiscreteDynamicsWorld& world, float dt) { world.stepSimulation(dt, 0, dt); }

}  // namespace orv::physics
