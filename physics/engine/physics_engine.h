#pragma once
// The host's physics steps filled from the physics libraries: start-up and shutdown, the frame
// number, the executor and the world steps under the step lock, the copy-back of moved bodies, the
// physics thread's shared objects and its wait for work. The runtime's engine derives from this
// class; tests use it as the engine.
#include <cstdint>

#include "host/app/lifecycle/engine_hooks.h"

namespace orv::physics {

class PhysicsEngineSubsystems : public host::EngineSubsystems {
 public:
    void InitPhysics() override;
    void ShutdownPhysics() override;
    // The mesh-shape queues, then the frame advance.
    void PreparePhysicsFrame() override;
    // Rebuilds queued mesh collision data and mesh shapes (before animation).
    static void RunMeshShapeQueues();
    // Advances the physics frame number (after animation) and wakes the physics thread.
    static void AdvancePhysicsFrame();
    std::uint32_t PhysicsFrameNumber() override;
    void RunPhysicsCommandExecutor() override;
    void StepEveryPhysicsWorld(float timeStep) override;
    void LockEntityTransforms() override;
    void UnlockEntityTransforms() override;
    // The entities waiting for character sweep results, under the movement lock.
    void LockMovements() override;
    void UnlockMovements() override;
    bool FinishPendingMovements(std::uint32_t published) override;
    void ApplyTransformedEntities() override;
    void AcquireSharedPhysicsObjects() override {}
    void ReleaseSharedPhysicsObjects() override;
    void WaitForPhysicsWork(std::uint32_t lastFrame) override;
    // The thread's hand-shake flags, which the scene's worlds keep.
    void WaitForPhysicsThreadStop() override;
    bool PhysicsThreadRunning() override;
    bool PhysicsStopRequested() override;
    void AcknowledgePhysicsStop() override;
    void MarkPhysicsThreadStarted() override;
};

}  // namespace orv::physics
