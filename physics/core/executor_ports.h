#pragma once
// What the executor asks of the physics parts built on the core: the character sweep pass and the
// ray pass (before the command lock is taken), the shape-swap pass (first under it), the constraint
// passes, whatever must happen before a physics world is deleted, and the physics shutdown's
// release. Each member starts as "nothing to do". The contact hook is called by the shared solver
// during the world step, once for every manifold; it starts null, and the solver then skips its
// walk over the manifolds.
//
// The constraint passes run under the command lock: the first before the body pass (records
// destroyed, retired constraints removed, world moves, parameters), the second after it (new
// constraints added once their bodies are in their worlds).
class btCollisionWorld;
class btPersistentManifold;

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
    // Every manifold whose points the solver turns into contact constraints: the hook takes the
    // points within the manifold's processing threshold, as the solver's conversion does.
    void (*onContactManifold)(const btPersistentManifold& manifold) = nullptr;
};

const ExecutorPorts& GetExecutorPorts();
// ExecutorPorts{} puts the fallbacks back.
void SetExecutorPorts(const ExecutorPorts& ports);

}  // namespace orv::physics
