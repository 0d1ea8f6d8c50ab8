#pragma once
// What the executor asks of the physics parts built on the core: the character sweep pass and the
// ray pass (before the command lock is taken), the shape-swap pass (first under it), the constraint
// passes, whatever must happen before a physics world is deleted, and the physics shutdown's
// release. Each member starts as "nothing to do". The contact hook is called by the shared solver
// during the world step; it starts null, and the solver then skips its walk over the points.
//
// The constraint passes run under the command lock: the first before the body pass (records
// destroyed, retired constraints removed, world moves, parameters), the second after it (new
// constraints added once their bodies are in their worlds).
class btCollisionObject;
class btCollisionWorld;
class btManifoldPoint;

namespace orv::physics {

struct ExecutorPorts {
    // Takes the movement lock itself and releases it around each sweep.
    void (*runSweepPass)() = [] {};
    void (*castPendingRays)() = [] {};
    void (*applyShapeSwaps)() = [] {};
    void (*processConstraintRecords)() = [] {};
    void (*finishConstraintRecords)() = [] {};
    // The executor holds the step and command locks.
    void (*beforeWorldDelete)(btCollisionWorld& world) = [](btCollisionWorld&) {};
    // After the physics thread has ended.
    void (*shutdown)() = [] {};
    // Every contact point the solver turns into a contact constraint, with the manifold's bodies.
    void (*onContactPoint)(const btCollisionObject& object0, const btCollisionObject& object1,
                           const btManifoldPoint& point) = nullptr;
};

const ExecutorPorts& GetExecutorPorts();
// ExecutorPorts{} puts the fallbacks back.
void SetExecutorPorts(const ExecutorPorts& ports);

}  // namespace orv::physics
