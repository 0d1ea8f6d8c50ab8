#pragma once
#include <cstdint>

// What the host's main-loop step, physics glue and shutdown ask of the other subsystems. The host
// calls them only through this interface, in the fixed order its own code gives; the runtime
// installs an implementation whose methods reach the subsystems that this build has. A method's
// default is what the step amounts to while its subsystem is missing: nothing to do, nothing
// queued, settings at their start values.
namespace orv {

class EngineSubsystems {
 public:
    virtual ~EngineSubsystems() = default;

#define ENGINE_STEP(name, what) \
    virtual void name() {}
#include "host/engine_subsystems.def"
#undef ENGINE_STEP

    // Main-loop queries and steps with arguments.
    virtual bool TweeningOn() { return true; }
    // Whether the render-frame step's fixed-rate tick fired at its last call.
    virtual bool FixedRateTickFlag() { return false; }
    // Runs the render-frame step; true when its fixed-rate tick fired on this call.
    virtual bool RunRenderFrameStep() { return false; }
    virtual float TargetFrameRate() { return 60.0f; }
    virtual void MixSoundOutput(bool /*limit*/) {}
    virtual bool PhysicsThreadRunning() { return false; }
    virtual std::uint32_t PhysicsFrameNumber() { return 0; }
    virtual void StepEveryPhysicsWorld(float /*timeStep*/) {}

    // Pacing: CPU tracking, high-performance mode, the pacing timer and the yielding sleep.
    struct CpuTracking {
        bool on = false;
        float high = 1.0f;
        float low = 0.0f;
    };
    virtual CpuTracking GetCpuTracking() { return {}; }
    // A new CPU-usage sample (at most one every 200 ms), or false when there is none this time.
    virtual bool TakeCpuSample(float& /*usage*/) { return false; }
    virtual bool HighPerformanceMode() { return false; }
    // Makes the pacing timer when there is none; true once it exists.
    virtual bool EnsurePacingTimer() { return true; }
    virtual void SleepAndMarkYield(std::uint32_t milliseconds);
    // On a program thread: ends it when its kill was requested (does not return then).
    virtual void EndThreadIfKillRequested() {}

    // Applying physics results: the queue of entities whose bodies moved, and the queue of
    // entities with a pending movement.
    virtual void LockEntityTransforms() {}
    virtual void UnlockEntityTransforms() {}
    // Takes the next entity whose body received a new transform, clearing its queued mark; null
    // when the queue is empty.
    virtual void* TakeTransformedEntity() { return nullptr; }
    // Sets the entity's global position and rotation from its current transform buffer, when the
    // buffer is valid and the entity has no pending movement.
    virtual void ApplyBodyTransform(void* /*entity*/) {}
    virtual void LockMovements() {}
    virtual void UnlockMovements() {}
    struct PendingMovement {
        void* entity = nullptr;
        bool hasRecord = false;
        std::uint32_t stamp = 0;  // the frame number the movement record was stamped with
    };
    // The first entity with a pending movement, or false when there is none.
    virtual bool PeekPendingMovement(PendingMovement& /*movement*/) { return false; }
    // Takes the entity off the queue, clears its mark and, when it has a movement record, sets its
    // global position from the record's result.
    virtual void FinishPendingMovement(const PendingMovement& /*movement*/) {}

    // The physics thread's shared objects and stop hand-shake.
    virtual void AcquireSharedPhysicsObjects() {}
    virtual void ReleaseSharedPhysicsObjects() {}
    virtual bool PhysicsStopRequested() { return true; }
    virtual void AcknowledgePhysicsStop() {}
    virtual void MarkPhysicsThreadStarted() {}
};

// The subsystems the host calls; the defaults until the runtime installs its own.
EngineSubsystems& Engine();
// Installs `subsystems` (not owned), or the defaults again with null.
void SetEngineSubsystems(EngineSubsystems* subsystems);

}  // namespace orv
