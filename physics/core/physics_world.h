#pragma once
// The physics object of one 3D world, the shared library objects every world is built on, and the
// queue of objects with posted commands. Each world has its own broadphase and dispatcher: on one
// shared broadphase, bodies of different worlds would find each other as pairs, and each world's
// step would also work on the other worlds' pairs. The collision configuration and the solver are
// shared; one thread at a time steps the worlds.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "base/intrusive_list.h"
#include "physics/core/physics_command.h"

namespace orv::physics {

// The library objects all worlds share. Made with the first world that needs physics.
bool CreateSharedPhysicsObjects();
void DeleteSharedPhysicsObjects();
// The stopping physics thread deletes the shared objects itself: the main thread forgets them
// here, and the thread's release deletes them.
void HandSharedPhysicsObjectsToThread();
void ReleaseThreadSharedPhysicsObjects();
bool SharedPhysicsObjectsExist();

// A world's own broadphase and dispatcher, made before the library world that uses them and freed
// after it.
struct WorldCollisionParts {
    WorldCollisionParts();
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
};

// Asks for the memory that the motion-state callbacks of the moving bodies from `next` on will
// touch, a few bodies ahead of the step's copy into the motion states (bodies: the world's moving
// bodies, count of them). Given by the code that owns the motion states; it changes no value.
using MotionStatePrefetch = void (*)(btRigidBody* const* bodies, int next, int count);

// World flags.
inline constexpr std::uint32_t kWorldNew = 1;
inline constexpr std::uint32_t kWorldQueued = 2;
inline constexpr std::uint32_t kWorldDestroyRequested = 4;

class xrDiscreteDynamicsWorld : private WorldCollisionParts, public btDiscreteDynamicsWorld {
 public:
    // Needs the shared objects.
    xrDiscreteDynamicsWorld();
    ~xrDiscreteDynamicsWorld() override;
    xrDiscreteDynamicsWorld(const xrDiscreteDynamicsWorld&) = delete;
    xrDiscreteDynamicsWorld& operator=(const xrDiscreteDynamicsWorld&) = delete;

    // The motion states' callbacks of one step run under one hold of the entity transform lock
    // rather than one each: the library calls setWorldTransform only from here (through its
    // synchronizeSingleMotionState), and the callbacks rely on this hold.
    // With a prefetch, the library's walk over the active moving bodies is run here, the same
    // calls in the same order, asking for the next bodies' memory before each call.
    void synchronizeMotionStates() override;

    // The gravity that getGravity gives, read without the virtual call (every character sweep
    // reads it).
    const btVector3& Gravity() const { return m_gravity; }

    // Puts the world into the pending-world list once.
    void QueueForCommands();
    // Only the newest gravity request survives until the next executor run.
    void PostGravity(const btVector3& gravity);
    // The executor deletes the world after every command posted before.
    void PostDestroy();

    MotionStatePrefetch motionStatePrefetch = nullptr;
    ListNode<xrDiscreteDynamicsWorld> pendingLink;
    std::uint32_t flags = kWorldNew;  // guarded by the command lock
    PhysicsCommandQueue queue;
};

// A new world with its gravity (and the prefetch of its motion-state callbacks, when given); null
// without shared objects or memory.
xrDiscreteDynamicsWorld* CreatePhysicsWorld(const btVector3& gravity, MotionStatePrefetch prefetch = nullptr);

// The pending-world list, which the executor drains.
IntrusiveList<xrDiscreteDynamicsWorld>& PendingWorlds();

// Physics worlds made and not yet deleted.
std::size_t LivePhysicsWorldCount();

// One step of exactly dt seconds.
void StepPhysicsWorld(xrDiscreteDynamicsWorld& world, float dt);

}  // namespace orv::physics
