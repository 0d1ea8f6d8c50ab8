#pragma once
// Requests that must be ordered with the simulation step: the main thread posts them into the queue
// of the body or world concerned, and the step executor runs them on the stepping thread. Released
// commands go back into one process-wide pool, so steady posting allocates nothing once the pool has
// grown to the most commands in flight. Every operation here runs under the physics command lock.
#include <cstddef>
#include <cstdint>

#include "base/intrusive_list.h"

namespace orv::physics {

// The largest payload: two vectors of four floats, or a world pointer, or a mass.
inline constexpr std::size_t kPhysicsPayloadBytes = 36;

// Body codes, posted to a motion state's queue.
enum BodyCode : std::uint32_t {
    kBodyAddToWorld = 1,
    kBodyDestroy = 2,
    kBodyScale = 4,
    kBodyRemoveFromWorld = 8,
    kBodyAddToWorldOf = 0x10,
    kBodyForce = 0x20,
    kBodyCentralForce = 0x40,
    kBodyImpulse = 0x80,
    kBodyCentralImpulse = 0x100,
    kBodyTorque = 0x200,
    kBodyTorqueImpulse = 0x400,
    kBodyClearForces = 0x800,
    kBodyRefresh = 0x1000,
    kBodyMass = 0x2000,
    kBodyMassProps = 0x4000,
};

// World codes, posted to a world's queue.
enum WorldCode : std::uint32_t {
    kWorldGravity = 1,
    kWorldDestroy = 2,
};

struct PhysicsCommand;

struct PhysicsCommandQueue {
    IntrusiveList<PhysicsCommand> list;
};

struct PhysicsCommand {
    PhysicsCommandQueue* queue = nullptr;  // kept when the command goes back to the pool
    ListNode<PhysicsCommand> link;
    std::uint32_t code = 0;
    alignas(8) unsigned char payload[kPhysicsPayloadBytes] = {};
};

// Takes a pooled command (or a new one) and appends it to the queue; null when memory runs out.
PhysicsCommand* AllocPhysicsCommand(PhysicsCommandQueue& queue);
// Unlinks the command from its queue and puts it on top of the pool.
void ReleasePhysicsCommand(PhysicsCommand& command);
void ClearPhysicsCommandQueue(PhysicsCommandQueue& queue);
// Appends a command with the code and `length` payload bytes (at most kPhysicsPayloadBytes); a
// failed allocation drops the request.
void PostPhysicsCommand(PhysicsCommandQueue& queue, std::uint32_t code, const void* payload, std::size_t length);
void RemovePhysicsCommandsByCode(PhysicsCommandQueue& queue, std::uint32_t code);
// Frees every pooled command (shutdown).
void FreePhysicsCommandPool();
// Commands allocated and not yet freed: queued ones and pooled ones.
std::size_t AllocatedPhysicsCommandCount();
std::size_t QueuedCommandCount(const PhysicsCommandQueue& queue);

}  // namespace orv::physics
