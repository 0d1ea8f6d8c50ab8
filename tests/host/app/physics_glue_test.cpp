#include "host/app/loop/physics_glue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "host/app/lifecycle/engine_hooks.h"

namespace orv {

using namespace orv::host;
namespace {

// Entities are numbers here; the stand-in keeps the two queues the results step empties.
class PhysicsQueues : public EngineSubsystems {
 public:
    std::deque<std::uintptr_t> transformed;
    std::deque<PendingMovement> movements;
    std::vector<std::uintptr_t> appliedTransforms, finishedMovements;
    std::atomic<std::uint32_t> frame{0};
    std::atomic<bool> threadRunning{false};
    std::atomic<int> executorRuns{0}, worldSteps{0}, frameReads{0};
    std::atomic<bool> stopRequested{false}, stopAcknowledged{false}, started{false};
    std::vector<bool> applyingSeen;

    void* TakeTransformedEntity() override {
        if (transformed.empty()) return nullptr;
        auto e = transformed.front();
        transformed.pop_front();
        return reinterpret_cast<void*>(e);
    }
    void ApplyBodyTransform(void* e) override {
        appliedTransforms.push_back(reinterpret_cast<std::uintptr_t>(e));
        applyingSeen.push_back(host::ApplyingPhysicsResults());
    }
    bool PeekPendingMovement(PendingMovement& m) override {
        if (movements.empty()) return false;
        m = movements.front();
        return true;
    }
    void FinishPendingMovement(const PendingMovement& m) override {
        finishedMovements.push_back(reinterpret_cast<std::uintptr_t>(m.entity));
        movements.pop_front();
    }
    bool PhysicsThreadRunning() override { return threadRunning; }
    std::uint32_t PhysicsFrameNumber() override {
        ++frameReads;
        return frame;
    }
    void RunPhysicsCommandExecutor() override { ++executorRuns; }
    void StepEveryPhysicsWorld(float) override { ++worldSteps; }
    bool PhysicsStopRequested() override { return stopRequested; }
    void AcknowledgePhysicsStop() override { stopAcknowledged = true; }
    void MarkPhysicsThreadStarted() override { started = true; }
};

struct Installed {
    PhysicsQueues queues;
    Installed() { host::SetEngineSubsystems(&queues); }
    ~Installed() { host::SetEngineSubsystems(nullptr); }
};

host::EngineSubsystems::PendingMovement Movement(std::uintptr_t entity, bool hasRecord, std::uint32_t stamp) {
    return {reinterpret_cast<void*>(entity), hasRecord, stamp};
}

TEST(PhysicsResults, TransformsThenMovementsAlreadyExecuted) {
    Installed in;
    in.queues.frame = 5;
    host::RunQueuedPhysicsCommands();  // publishes frame 5
    in.queues.transformed = {1, 2};
    in.queues.movements = {Movement(3, true, 4), Movement(4, false, 9)};
    host::ApplyPhysicsResults();
    EXPECT_EQ(in.queues.appliedTransforms, (std::vector<std::uintptr_t>{1, 2}));
    EXPECT_EQ(in.queues.finishedMovements, (std::vector<std::uintptr_t>{3, 4}));
    EXPECT_EQ(in.queues.applyingSeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(host::ApplyingPhysicsResults());
}

// A movement the physics commands have not executed yet, with no physics thread to execute it
// during this step, stays queued for a later step instead of holding the step forever.
TEST(PhysicsResults, AnUnexecutedMovementWithoutPhysicsThreadWaitsForALaterStep) {
    Installed in;
    in.queues.frame = 5;
    host::RunQueuedPhysicsCommands();
    in.queues.movements = {Movement(1, true, 3), Movement(2, true, 5), Movement(3, true, 2)};
    host::ApplyPhysicsResults();  // must return
    EXPECT_EQ(in.queues.finishedMovements, (std::vector<std::uintptr_t>{1}));
    EXPECT_EQ(in.queues.movements.size(), 2u);

    in.queues.frame = 6;
    host::RunQueuedPhysicsCommands();  // the next step's physics commands execute it
    host::ApplyPhysicsResults();
    EXPECT_EQ(in.queues.finishedMovements, (std::vector<std::uintptr_t>{1, 2, 3}));
}

TEST(PhysicsResults, WithAPhysicsThreadWaitsUntilItPublishesANewerFrame) {
    Installed in;
    in.queues.frame = 5;
    host::RunQueuedPhysicsCommands();
    in.queues.threadRunning = true;
    in.queues.movements = {Movement(1, true, 5)};
    std::thread physics([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        in.queues.frame = 6;
        host::RunQueuedPhysicsCommands();
    });
    host::ApplyPhysicsResults();
    physics.join();
    EXPECT_EQ(in.queues.finishedMovements, (std::vector<std::uintptr_t>{1}));
}

TEST(PhysicsThread, StepsOnceForEveryNewFrameAndAcknowledgesTheStop) {
    Installed in;
    std::thread physics(host::PhysicsThreadMain);
    while (!in.queues.started) std::this_thread::yield();  // it has read its first frame number
    for (std::uint32_t f = 1; f <= 3; ++f) {
        in.queues.frame = f;
        while (in.queues.worldSteps < static_cast<int>(f)) std::this_thread::yield();
        // The thread remembers the frame number it read before its step. The next frame waits
        // until it has read the number twice more, in its next round after the step.
        const int reads = in.queues.frameReads;
        while (in.queues.frameReads < reads + 2) std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // no new frame: no more steps
    in.queues.stopRequested = true;
    physics.join();
    EXPECT_EQ(in.queues.worldSteps, 3);
    EXPECT_TRUE(in.queues.stopAcknowledged);
    EXPECT_EQ(host::PublishedPhysicsFrame(), 3u);
}

}  // namespace
}  // namespace orv
