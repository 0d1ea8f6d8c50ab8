/*
 * Defines the locks, flags and counters that the physics code shares across threads. Each lock is
 * a function-local static, built on its first call, so it can be used whatever the order of static
 * initialisation.
 */
#include "physics/core/physics_locks.h"

#include "physics/core/executor_ports.h"
#include "physics/core/physics_command.h"

namespace orv::physics {
namespace {

std::atomic<bool> g_initialised{false};

}  // namespace

std::atomic<bool> g_physicsThreadExists{false};

void SetPhysicsThreadExists(bool exists) { g_physicsThreadExists.store(exists, std::memory_order_release); }

RecursiveLock& StepLock() {
    static RecursiveLock lock;
    return lock;
}
RecursiveLock& CommandLock() {
    static RecursiveLock lock;
    return lock;
}
RecursiveLock& EntityTransformLock() {
    static RecursiveLock lock;
    return lock;
}
RecursiveLock& MovementLock() {
    static RecursiveLock lock;
    return lock;
}
RecursiveLock& ContactLock() {
    static RecursiveLock lock;
    return lock;
}
RecursiveLock& RayLock() {
    static RecursiveLock lock;
    return lock;
}

void InitPhysics() { g_initialised.store(true, std::memory_order_release); }

// The port's callback runs before the command lock is taken here. Only commands already back in
// the pool are freed, and PhysicsInitialised stays true until that is done.
void ShutdownPhysics() {
    GetExecutorPorts().shutdown();
    std::lock_guard command(CommandLock());
    FreePhysicsCommandPool();
    g_initialised.store(false, std::memory_order_release);
}

bool PhysicsInitialised() { return g_initialised.load(std::memory_order_acquire); }

constinit PhysicsCounters gPhysicsCounters;

}  // namespace orv::physics
