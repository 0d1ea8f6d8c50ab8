#pragma once
// What the executor asks of the physics parts built on the core: the ray pass (before the command
// lock is taken), the shape-swap pass (first under it), the constraint passes, whatever must happen
// before a physics world is deleted, and the physics shutdown's release. Each member starts as
// "nothing to do".
//
// The constraint passes run under the command lock: the first before the body pass (records
// destroyed, retired constraints removed, world moves, parameters), the second after it (new
// constraints added once their bodies are in their worlds).
class btCollisionWorld;

namespace orv::physics {

struct ExecutorPorts {
    void (*castPendingRays)() = [] {};
    void (*applyShapeSwaps)() = [] {};
    void (*processConstraintRecords)() = [] {};
    void (*finishConstraintRecords)() = [] {};
    // The executor holds the step and command locks.
    void (*beforeWorldDelete)(btCollisionWorld& world) = [](btCollisionWorld&) {};
    // After the physics thread has ended.
    void (*shutdown)() = [] {};
};

const ExecutorPorts& GetExecutorPorts();
// ExecutorPorts{} puts the fallbacks back.
void SetExecutorPorts(const ExecutorPorts& ports);

}  // namespace orv::physics
