// A world's physics world: made on first need, counted by its users, and freed with the last one;
// the shared physics objects and the physics thread live while any world has a physics world.
#include <chrono>
#include <mutex>
#include <thread>

#include "scene/scene_ports.h"
#include "scene/worlds/world_record.h"

namespace orv::scene {
namespace {

// Guards the physics-world list, its stepping position, the counts, the shared objects and every
// world's physics fields; the physics thread takes it while it walks the list.
std::recursive_mutex g_worldListLock;
IntrusiveList<WorldRecord> g_physicsWorlds;
std::uint32_t g_physicsWorldCount = 0;
ListNode<WorldRecord>* g_steppingPosition = nullptr;
bool g_sharedObjects = false;
bool g_threadRunning = false;

void SleepOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

bool Fail(WorldRecord& world) {
    ReleaseWorldPhysics(world);
    return false;
}

}  // namespace

PhysicsThreadFlags& PhysicsFlags() {
    static PhysicsThreadFlags flags;
    return flags;
}

bool PhysicsThreadRunning() {
    std::lock_guard lock(g_worldListLock);
    return g_threadRunning;
}

std::uint32_t PhysicsWorldCount() {
    std::lock_guard lock(g_worldListLock);
    return g_physicsWorldCount;
}

void WaitForPhysicsThreadStop() {
    while (PhysicsFlags().stopping.load(std::memory_order_acquire)) SleepOneMillisecond();
}

bool AcquireWorldPhysics(WorldRecord& world) {
    PhysicsThreadFlags& flags = PhysicsFlags();
    const ScenePorts& ports = GetScenePorts();
    WaitForPhysicsThreadStop();
    std::lock_guard lock(g_worldListLock);
    if (world.physicsWorld == nullptr && world.physicsUsers == 0) {
        ++g_physicsWorldCount;
        AppendListNode(g_physicsWorlds, world.physicsLink, &world);
    }
    ++world.physicsUsers;
    if (!g_sharedObjects) {
        if (!ports.createSharedPhysicsObjects()) return Fail(world);
        g_sharedObjects = true;
        if (ports.processorCount() > 1) {
            if (!ports.startPhysicsThread()) return Fail(world);
            g_threadRunning = true;
            while (!flags.started.load(std::memory_order_acquire)) SleepOneMillisecond();
            flags.started.store(false, std::memory_order_release);
        }
    }
    if (world.physicsWorld == nullptr) {
        world.physicsWorld = ports.createPhysicsWorld(world.gravity);
        if (world.physicsWorld == nullptr) return Fail(world);
    }
    return true;
}

void ReleaseWorldPhysics(WorldRecord& world) {
    const ScenePorts& ports = GetScenePorts();
    physics::xrDiscreteDynamicsWorld* physicsWorld = nullptr;
    bool lastWorld = false;
    bool handToThread = false;
    {
        std::lock_guard lock(g_worldListLock);
        // A release without an acquisition has nothing to give back.
        if (world.physicsUsers == 0) return;
        if (--world.physicsUsers != 0) return;
        if (g_steppingPosition == &world.physicsLink) g_steppingPosition = world.physicsLink.next;
        UnlinkListNode(g_physicsWorlds, &world.physicsLink, false);
        physicsWorld = world.physicsWorld;
        world.physicsWorld = nullptr;
        if (--g_physicsWorldCount == 0 && g_sharedObjects) {
            lastWorld = true;
            handToThread = g_threadRunning;
            g_threadRunning = false;
            g_sharedObjects = false;
        }
    }
    // The physics calls run outside the list lock: the destruction of an entity releases worlds
    // while it holds the physics locks, so the list lock is never held while one is taken. The
    // world is off the list, so no step reaches it any more.
    if (physicsWorld != nullptr) ports.postDestroyPhysicsWorld(physicsWorld);
    if (!lastWorld) return;
    if (handToThread) {
        // The thread runs the queued commands (the world's destroy among them) and deletes the
        // shared objects as it stops; they are handed over before it is told to stop.
        ports.handSharedPhysicsObjectsToThread();
        PhysicsFlags().stopping.store(true, std::memory_order_release);
    } else {
        ports.runQueuedPhysicsCommands();
        ports.deleteSharedPhysicsObjects();
    }
}

void StepPhysicsWorlds(float dt) {
    const ScenePorts& ports = GetScenePorts();
    std::unique_lock lock(g_worldListLock);
    g_steppingPosition = g_physicsWorlds.first;
    while (g_steppingPosition != nullptr) {
        WorldRecord* world = g_steppingPosition->owner;
        g_steppingPosition = g_steppingPosition->next;
        physics::xrDiscreteDynamicsWorld* physicsWorld = world->physicsWorld;
        if (physicsWorld == nullptr) continue;
        lock.unlock();
        ports.stepPhysicsWorld(physicsWorld, dt);
        lock.lock();
    }
}

}  // namespace orv::scene
