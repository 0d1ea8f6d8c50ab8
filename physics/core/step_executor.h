#pragma once
// The one place where queued requests reach the physics library: it runs on the stepping thread
// before every world step (the physics thread, or the main-loop step without one).
class btCollisionWorld;

namespace orv::physics {

// The passes of the physics parts built on the core. Each member starts as "nothing to do".
struct ExecutorPasses {
    // The ray pass: before the command lock is taken.
    void (*castPendingRays)() = [] {};
    // The shape-swap pass: first under the command lock.
    void (*applyShapeSwaps)() = [] {};
    // Before the executor deletes a physics world: whatever still names it is finished.
    void (*beforeWorldDelete)(btCollisionWorld& world) = [](btCollisionWorld&) {};
    // Physics shutdown, after the physics thread has ended.
    void (*shutdown)() = [] {};
};
ExecutorPasses& ExtensionPasses();

// Runs the body queues, then the world queues, under the command lock. Motion states and worlds
// whose destroy was requested are deleted here and nowhere else.
void RunPhysicsCommands();
// RunPhysicsCommands, then publishes the frame number the run saw.
void RunQueuedPhysicsCommands();

}  // namespace orv::physics
