#include "host/app/loop/physics_glue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/app/lifecycle/engine_hooks.h"

namespace orv::host {

constinit std::atomic<bool> gApplyingPhysicsResults{false};

namespace {

std::atomic<std::uint32_t> g_publishedFrame{0};
// Signalled whenever an executor run published its frame.
std::mutex g_publishLock;
std::condition_variable g_published;

// Blocks until an executor run publishes a frame other than `seen` (a short wait at most: a stopping
// thread publishes no more).
void WaitForPublishedFrame(std::uint32_t seen) {
    std::unique_lock lock(g_publishLock);
    g_published.wait_for(lock, std::chrono::milliseconds(20), [&] { return g_publishedFrame != seen; });
}

}  // namespace

void RunQueuedPhysicsCommands() {
    EngineSubsystems& engine = Engine();
    // The frame is read before the run: a request stamped with a frame that advanced while the run
    // was under way may have come after the run's sweep pass, and must wait for the next run.
    const std::uint32_t frame = engine.PhysicsFrameNumber();
    engine.RunPhysicsCommandExecutor();
    {
        std::lock_guard lock(g_publishLock);
        g_publishedFrame = frame;
    }
    g_published.notify_all();
}

std::uint32_t PublishedPhysicsFrame() { return g_publishedFrame; }

bool FinishPendingMovementsInTurn(EngineSubsystems& engine, std::uint32_t published) {
    EngineSubsystems::PendingMovement movement;
    while (engine.PeekPendingMovement(movement)) {
        if (movement.hasRecord && PhysicsFrameNotOlderThan(movement.stamp, published)) return true;
        engine.FinishPendingMovement(movement);
    }
    return false;
}

void ApplyTransformedEntitiesInTurn(EngineSubsystems& engine) {
    while (void* entity = engine.TakeTransformedEntity()) engine.ApplyBodyTransform(entity);
}

void StepPhysicsWorlds() {
    EngineSubsystems& engine = Engine();
    engine.StepEveryPhysicsWorld(1.0f / engine.TargetFrameRate());
}

void ApplyPhysicsResults() {
    EngineSubsystems& engine = Engine();
    for (;;) {
        gApplyingPhysicsResults = true;
        engine.LockEntityTransforms();
        engine.ApplyTransformedEntities();
        engine.UnlockEntityTransforms();

        gApplyingPhysicsResults = true;
        const std::uint32_t seen = g_publishedFrame;
        engine.LockMovements();
        // A movement not executed yet stops the hand-over. Only a running physics thread can
        // publish a newer frame while this step waits; otherwise the movement is applied at a
        // later step.
        const bool waitForPhysicsThread = engine.FinishPendingMovements(seen) && engine.PhysicsThreadRunning();
        engine.UnlockMovements();
        if (!waitForPhysicsThread) break;
        // The physics thread needs these locks to publish the frame: the step waits for its next
        // executor run instead of retaking them at once.
        WaitForPublishedFrame(seen);
    }
    gApplyingPhysicsResults = false;
}

void PhysicsThreadMain() {
    EngineSubsystems& engine = Engine();
    engine.AcquireSharedPhysicsObjects();
    // The frame number is read before the thread counts as started, so that a frame advanced by
    // anyone who waited for the start is a new frame to this thread.
    std::uint32_t lastFrame = engine.PhysicsFrameNumber();
    engine.MarkPhysicsThreadStarted();
    for (;;) {
        bool stop = false;
        for (bool first = true;; first = false) {
            if (engine.PhysicsStopRequested()) {
                stop = true;
                break;
            }
            // Between runs the thread waits for a new frame, posted work or a stop, instead of
            // polling, which would keep a processor busy.
            if (!first) engine.WaitForPhysicsWork(lastFrame);
            RunQueuedPhysicsCommands();
            if (engine.PhysicsFrameNumber() != lastFrame) break;
        }
        if (stop) break;
        // The frame this step is for, read before it: a tick that arrives during the step is a new
        // frame to the next round, not one that this step swallowed.
        const std::uint32_t frame = engine.PhysicsFrameNumber();
        RunQueuedPhysicsCommands();
        StepPhysicsWorlds();
        lastFrame = frame;
    }
    RunQueuedPhysicsCommands();
    engine.ReleaseSharedPhysicsObjects();
    engine.AcknowledgePhysicsStop();
}

}  // namespace orv::host
