#pragma once
// What the executor's body pass knows of a body's motion state: its link in the pending-body list,
// its flags and its command queue. The motion state (physics/bodies) runs each command itself.
#include <cstdint>

#include "base/intrusive_list.h"
#include "physics/core/physics_command.h"

namespace orv::physics {

inline constexpr std::uint32_t kBodyNotYetAdded = 1;
inline constexpr std::uint32_t kBodyQueued = 2;
inline constexpr std::uint32_t kBodyDestroyRequested = 4;

// What one executor run keeps between a body's commands: the mass of code 0x2000 for the 0x4000
// posted with it.
struct BodyPassState {
    float mass = 0.0f;
};

class QueuedBody {
 public:
    QueuedBody();
    QueuedBody(const QueuedBody&) = delete;
    QueuedBody& operator=(const QueuedBody&) = delete;
    // Leaves the pending-body list and returns the queued commands to the pool (command lock).
    virtual ~QueuedBody();

    // Puts the body into the pending-body list once (command lock).
    void QueueForCommands();
    // Posts a command and queues the body, under the command lock while a physics thread exists
    // (without one, nothing but the poster's own thread reaches the queues between its commands).
    void Post(std::uint32_t code, const void* payload, std::size_t length);

    // Runs one command on the stepping thread, under the command lock.
    virtual void RunCommand(const PhysicsCommand& command, BodyPassState& state) = 0;

    ListNode<QueuedBody> pendingLink;
    std::uint32_t flags = kBodyNotYetAdded;  // guarded by the command lock
    PhysicsCommandQueue queue;
};

IntrusiveList<QueuedBody>& PendingBodies();
// Motion states made and not yet deleted.
std::size_t LiveQueuedBodyCount();

}  // namespace orv::physics
