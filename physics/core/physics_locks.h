#pragma once
// The physics locks. The step lock is taken before any of the other five: the stepping thread holds
// it around each executor run and world step, and main-thread code that touches a library body
// directly holds it too, so a body is never read by the step while the main thread changes it.
// Of the five, the movement lock is taken before the command lock (a body build and an entity's
// destruction hold both), the command lock before the entity transform lock, and the transform
// lock before the contact lock; the ray lock is taken alone.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "physics/core/recursive_lock.h"

namespace orv::physics {

RecursiveLock& StepLock();
RecursiveLock& CommandLock();
RecursiveLock& EntityTransformLock();
RecursiveLock& MovementLock();
RecursiveLock& ContactLock();
RecursiveLock& RayLock();

// Start-up and shutdown of the physics subsystem; the executor does nothing while it is not
// initialised.
void InitPhysics();
void ShutdownPhysics();
bool PhysicsInitialised();

// Whether a physics thread exists: raised before the thread is made and lowered after it has been
// joined, by the thread that starts and joins it. Without one, every step runs on the main thread
// between its commands, so the main thread's reads of a library body cannot meet a step and need
// not take the step lock (an uncontended take and release are still two locked operations, which
// per body and command add up).
void SetPhysicsThreadExists(bool exists);
inline bool PhysicsThreadExists();

// The counters that cross to the physics thread.
struct PhysicsCounters {
    std::atomic<std::uint32_t> frameNumber{0};     // advanced by the main-loop step on every tick
    std::atomic<std::uint32_t> processedFrame{0};  // the frame number the last executor run saw
    std::atomic<std::uint32_t> tickCounter{0};     // advanced once per world step
};
// Constant-initialised, and read inline: every sweep request reads the frame number.
extern PhysicsCounters gPhysicsCounters;
inline PhysicsCounters& Counters() { return gPhysicsCounters; }

extern std::atomic<bool> g_physicsThreadExists;
inline bool PhysicsThreadExists() { return g_physicsThreadExists.load(std::memory_order_acquire); }

// Holds `lock` while a physics thread exists, else nothing: for main-thread work that only the
// stepping thread could meet (without one, the executor runs on the main thread between its
// commands, and an uncontended take and release are still two locked operations).
inline std::unique_lock<RecursiveLock> LockWhileThreaded(RecursiveLock& lock) {
    std::unique_lock<RecursiveLock> hold(lock, std::defer_lock);
    if (PhysicsThreadExists()) hold.lock();
    return hold;
}

}  // namespace orv::physics
