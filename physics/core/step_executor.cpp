/*
 * Carries out what other code has queued for bodies and worlds. Posting puts a command into the
 * object's own queue and links the object once into a pending list; RunPhysicsCommands later
 * empties the body list and then the world list, holding the command lock across both. A flag on
 * each object mirrors its list membership.
 */
#include "physics/core/step_executor.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "physics/core/executor_ports.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/queued_body.h"
#include "physics/core/work_signal.h"

namespace orv::physics {
namespace {

IntrusiveList<QueuedBody> g_pendingBodies;
std::atomic<std::size_t> g_liveBodies{0};

// Puts the body into the pending-body list once; the command lock is held.
void Enqueue(QueuedBody& body) {
    if ((body.flags & kBodyQueued) != 0) return;
    AppendListNode(g_pendingBodies, body.pendingLink, &body);
    body.flags |= kBodyQueued;
}

void RunBodyPass() {
    BodyPassState state;
    while (auto* first = TakeFirstListNode(g_pendingBodies)) {
        QueuedBody* body = first->owner;
        // Cleared before any command runs, so a post made from inside RunCommand links the body
        // again, and before the delete, so the destructor does not unlink a node already taken.
        body->flags &= ~kBodyQueued;
        if ((body->flags & kBodyDestroyRequested) != 0) {
            delete body;
            continue;
        }
        while (body->queue.list.first != nullptr) {
            PhysicsCommand* command = body->queue.list.first->owner;
            body->RunCommand(*command, state);
            // Released only after it has run, since RunCommand gets it by reference. The loop
            // rereads the head each time, so the release has to take the command off the list, and
            // one added meanwhile runs in this same pass.
            ReleasePhysicsCommand(*command);
        }
    }
}

void RunWorldPass() {
    auto& pending = PendingWorlds();
    while (pending.first != nullptr) {
        auto* world = pending.first->owner;
        UnlinkListNode(pending, &world->pendingLink, false);
        world->flags &= ~kWorldQueued;
        if ((world->flags & kWorldDestroyRequested) != 0) {
            GetExecutorPorts().beforeWorldDelete(*world);
            delete world;
            continue;
        }
        world->flags &= ~kWorldNew;
        while (world->queue.list.first != nullptr) {
            PhysicsCommand* command = world->queue.list.first->owner;
            if (command->code == kWorldGravity) {
                float g[3];
                std::memcpy(g, command->payload, sizeof g);
                world->setGravity(btVector3(g[0], g[1], g[2]));
            }
            ReleasePhysicsCommand(*command);
        }
    }
}

}  // namespace

QueuedBody::QueuedBody() { ++g_liveBodies; }

std::size_t LiveQueuedBodyCount() { return g_liveBodies; }

// RunBodyPass deletes bodies with the command lock already held, so the take below relies on the
// lock being recursive.
QueuedBody::~QueuedBody() {
    --g_liveBodies;
    std::lock_guard command(CommandLock());
    if ((flags & kBodyQueued) != 0) UnlinkListNode(g_pendingBodies, &pendingLink, false);
    ClearPhysicsCommandQueue(queue);
}

void QueuedBody::QueueForCommands() {
    std::lock_guard command(CommandLock());
    Enqueue(*this);
}

void QueuedBody::Post(std::uint32_t code, const void* payload, std::size_t length) {
    // Without a physics thread the executor runs on the main thread between its commands, so no
    // body pass can meet this post; the command lock's uncontended take and release would still be
    // two locked operations for every push.
    const auto command = LockWhileThreaded(CommandLock());
    PostPhysicsCommand(queue, code, payload, length);
    Enqueue(*this);
    SignalPhysicsWork();
}

IntrusiveList<QueuedBody>& PendingBodies() { return g_pendingBodies; }

// The sweep and ray passes run before the command lock is taken here, so it does not hold up posts
// during them. Bodies go before worlds: when both are marked for destruction, one run deletes the
// body first.
void RunPhysicsCommands() {
    if (!PhysicsInitialised()) return;
    const ExecutorPorts& ports = GetExecutorPorts();
    ports.runSweepPass();
    ports.castPendingRays();
    std::lock_guard command(CommandLock());
    ports.applyShapeSwaps();
    ports.processConstraintRecords();
    RunBodyPass();
    ports.finishConstraintRecords();
    RunWorldPass();
}

void RunQueuedPhysicsCommands() {
    RunPhysicsCommands();
    Counters().processedFrame.store(Counters().frameNumber.load(std::memory_order_acquire), std::memory_order_release);
}

}  // namespace orv::physics
