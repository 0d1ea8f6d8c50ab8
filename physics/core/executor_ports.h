#pragma once
// What the executor asks of the physics parts built on the core: the ray pass (before the command
// lock is taken), the shape-swap pass (first under it), whatever must happen before a physics world
// is deleted, and the physics shutdown's release. Each member starts as "nothing to do".
class btCollisionWorld;

namespace orv::physics {

struct ExecutorPorts {
    void (*castPendingRays)() = [] {};
    void (*applyShapeSwaps)() = [] {};
    // The executor holds the step and command locks.
    void (*beforeWorldDelete)(btCollisionWorld& world) = [](btCollisionWorld&) {};
    // After the physics thread has ended.
    void (*shutdown)() = [] {};
};

const ExecutorPorts& GetExecutorPorts();
void SetExecutorPorts(const ExecutorPorts& ports);

}  // namespace orv::physics
