#include "host/app/loop/main_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/millisecs.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/state/host_state.h"
#include "platform/clock/engine_clock.h"
#include "tests/host/app/recording_subsystems.h"

namespace orv {

using namespace orv::host;
namespace {

using Trace = std::vector<std::string>;

class MainLoopStep : public ::testing::Test {
 protected:
    void SetUp() override {
        host::Host().mainThread = std::this_thread::get_id();
        host::Host().shutdown = false;
        host::CreateCallbackSlot();
        // The sleep amount is kept from step to step, so it is reset here; otherwise a test would
        // start from what an earlier one left.
        host::LoopState() = host::MainLoopState{};
    }
    void TearDown() override { host::FreeCallbackSlot(); }
    test::InstalledRecorder installed;
    // Refers into the member above, which therefore has to be declared first.
    test::RecordingSubsystems& engine = installed.recorder;
};

const Trace kWindowsAndInput = {"ApplyMouseLimits", "TrackCaptionButtons", "KillCloseRequestedWindow"};
// With sound and network on, this pair runs twice in a step, before and after the rendering part.
// Without rendering the two rounds follow each other directly.
const Trace kSoundAndNetwork = {"MixSoundOutput", "UpdateAllStreamObjects"};

Trace Join(std::initializer_list<Trace> parts) {
    Trace all;
    for (const Trace& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Compares the whole trace, so a call that is missing, added or moved fails the case. The lists
// below differ in what a tick adds to rendering: stepping the physics worlds, and locking and
// unlocking the entity transforms and the movements.
TEST_F(MainLoopStep, RunsItsStepsInOrder) {
    const Trace renderNoTick = {"UpdateAllDxWindows",        "DrainChangedSurfaces",       "DrainDirtyMeshBounds",
                                "RunPhysicsCommandExecutor", "ApplyDeferredEntityUpdates", "AdvanceRenderFrame",
                                "Run3DSoundFrame",           "RunRenderFrameStep",         "FreePerFrameRecords",
                                "ResetEffectFrameCell"};
    const Trace renderTick = {"UpdateAllDxWindows",     "DrainChangedSurfaces",
                              "DrainDirtyMeshBounds",   "RunPhysicsCommandExecutor",
                              "StepEveryPhysicsWorld",  "ApplyDeferredEntityUpdates",
                              "AdvanceRenderFrame",     "LockEntityTransforms",
                              "UnlockEntityTransforms", "LockMovements",
                              "UnlockMovements",        "Run3DSoundFrame",
                              "RunRenderFrameStep",     "FreePerFrameRecords",
                              "ResetEffectFrameCell"};
    // With a physics thread, both the command executor and the world step drop out of the main
    // thread's list. The rest of the tick stays as it was.
    const Trace renderTickWithPhysicsThread = {
        "UpdateAllDxWindows",  "DrainChangedSurfaces", "DrainDirtyMeshBounds",   "ApplyDeferredEntityUpdates",
        "AdvanceRenderFrame",  "LockEntityTransforms", "UnlockEntityTransforms", "LockMovements",
        "UnlockMovements",     "Run3DSoundFrame",      "RunRenderFrameStep",     "FreePerFrameRecords",
        "ResetEffectFrameCell"};
    // A rendering step is a tick when the tick flag is set or tweening is off. Without rendering
    // the flag changes nothing: the first case sets it and still expects no PreparePhysicsFrame.
    // tickFires is another matter: it turns the closing sleep into "Sleep 0".
    struct Case {
        const char* what;
        bool render, sound, network, tweening, tickFlag, physicsThread, tickFires;
        Trace trace;
    };
    const Case cases[] = {
        {"no rendering", false, true, true, true, true, false, false,
         Join({kWindowsAndInput, {"PollJoysticks"}, kSoundAndNetwork, kSoundAndNetwork, {"Sleep 1"}})},
        {"all switches off", false, false, false, true, false, false, false,
         Join({kWindowsAndInput, {"PollJoysticks", "Sleep 1"}})},
        {"rendering, no tick due", true, true, true, true, false, false, false,
         Join({kWindowsAndInput, {"PollJoysticks"}, kSoundAndNetwork, renderNoTick, kSoundAndNetwork, {"Sleep 1"}})},
        {"rendering, tick due", true, true, true, true, true, false, false,
         Join({kWindowsAndInput,
               {"PreparePhysicsFrame", "PollJoysticks"},
               kSoundAndNetwork,
               renderTick,
               kSoundAndNetwork,
               {"Sleep 1"}})},
        {"tweening off: every rendering step is a tick", true, true, true, false, false, false, false,
         Join({kWindowsAndInput,
               {"PreparePhysicsFrame", "PollJoysticks"},
               kSoundAndNetwork,
               renderTick,
               kSoundAndNetwork,
               {"Sleep 1"}})},
        {"a physics thread steps the worlds itself", true, true, true, true, true, true, false,
         Join({kWindowsAndInput,
               {"PreparePhysicsFrame", "PollJoysticks"},
               kSoundAndNetwork,
               renderTickWithPhysicsThread,
               kSoundAndNetwork,
               {"Sleep 1"}})},
        {"the render tick fired: no sleep", true, false, false, true, false, false, true,
         Join({kWindowsAndInput, {"PollJoysticks"}, renderNoTick, {"Sleep 0"}})},
    };
    for (const Case& c : cases) {
        engine.trace.clear();
        engine.tweening = c.tweening;
        engine.tickFlag = c.tickFlag;
        engine.physicsThread = c.physicsThread;
        engine.renderTickFires = c.tickFires;
        EXPECT_EQ(host::RunMainLoopStep(c.render, c.sound, c.network), 1) << c.what;
        EXPECT_EQ(engine.trace, c.trace) << c.what;
    }
}

// The step before the program's main is the whole rendering step, only yielding where it would
// sleep; the amount it kept still paces the next step.
TEST_F(MainLoopStep, TheStartStepRunsEveryPartButOnlyYields) {
    // With the tick flag set, the start step has the most work to do, so the comparison covers the
    // tick's calls too.
    engine.tickFlag = true;
    EXPECT_EQ(host::RunStartStep(), 1);
    ASSERT_FALSE(engine.trace.empty());
    EXPECT_EQ(engine.trace.back(), "Sleep 0");
    const Trace start = engine.trace;
    engine.trace.clear();
    EXPECT_EQ(host::RunMainLoopStep(true, true, true), 1);
    Trace expected = start;
    // Only the closing sleep may differ. It is 1 ms here although the start step just yielded, so
    // the yield was not stored as the new sleep amount.
    expected.back() = "Sleep 1";
    EXPECT_EQ(engine.trace, expected) << "the next step is the same step, sleeping";
}

// Inside a callback the step touches no subsystem and doesn't even sleep, but it still answers 0
// or 1 from the shutdown flag, which is tried both ways.
TEST_F(MainLoopStep, InsideACallbackDoesNothingAndReturnsTheShutdownResult) {
    ASSERT_TRUE(host::TryEnterCallback());
    host::Host().shutdown = true;
    EXPECT_EQ(host::RunMainLoopStep(true, true, true), 0);
    host::Host().shutdown = false;
    EXPECT_EQ(host::RunMainLoopStep(true, true, true), 1);
    host::LeaveCallback();
    EXPECT_TRUE(engine.trace.empty());
}

TEST_F(MainLoopStep, AProgramThreadOnlyPacesItself) {
    // The thread is joined before the trace is read, so the two threads never use the recorder at
    // the same time.
    std::thread([] { host::RunMainLoopStep(true, true, true); }).join();
    EXPECT_EQ(engine.trace, Trace{"Sleep 1"});
}

TEST_F(MainLoopStep, SleepAmountFollowsTheRules) {
    struct Case {
        const char* what;
        bool highPerformance;
        // In the order used below: whether usage is tracked, the high mark and the low mark.
        // {true, 0.5, 0.2} raises the amount above 0.5 and lowers it below 0.2; samples of exactly
        // 0.5 or 0.2 leave it alone.
        host::EngineSubsystems::CpuTracking cpu;
        std::int32_t startAmount;
        std::vector<float> samples;  // one step per entry; NaN-free, -1 for "no new sample"
        std::vector<std::int32_t> amounts;
    };
    const Case cases[] = {
        {"normal mode sleeps 1 ms", false, {false, 1.0f, 0.0f}, 7, {-1, -1}, {1, 1}},
        {"high-performance mode does not sleep", true, {false, 1.0f, 0.0f}, 1, {-1}, {0}},
        {"tracking with the high mark at 1.0 never sleeps", false, {true, 1.0f, 0.0f}, 5, {0.99f, -1}, {0, 0}},
        {"usage above the high mark adds 1 ms per sample", false, {true, 0.5f, 0.2f}, 1, {0.9f, 0.9f, -1}, {2, 3, 3}},
        {"usage below the low mark takes 1 ms, never below 0",
         false,
         {true, 0.5f, 0.2f},
         2,
         {0.1f, 0.1f, 0.1f},
         {1, 0, 0}},
        {"usage between the marks leaves the amount", false, {true, 0.5f, 0.2f}, 3, {0.3f, 0.2f, 0.5f}, {3, 3, 3}},
        {"never above 500 ms", false, {true, 0.5f, 0.2f}, 500, {0.9f}, {500}},
        {"a kept amount above 500 ms comes down to 500", false, {true, 0.5f, 0.2f}, 800, {-1}, {500}},
    };
    for (const Case& c : cases) {
        engine.highPerformance = c.highPerformance;
        engine.cpu = c.cpu;
        // Set once for each case, so the steps build on one another: from 1, two samples of 0.9
        // give 2 and 3, and the step without a sample keeps 3.
        host::LoopState().sleepAmount = c.startAmount;
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            // An empty list stands for no new sample. Even then the upper limit applies, which is
            // how a kept 800 comes down to 500.
            engine.samples.clear();
            if (c.samples[i] >= 0) engine.samples.push_back(c.samples[i]);
            engine.trace.clear();
            host::RunMainLoopStep(false, false, false);
            EXPECT_EQ(host::LoopState().sleepAmount, c.amounts[i]) << c.what << ", step " << i;
            EXPECT_EQ(engine.trace.back(), "Sleep " + std::to_string(c.amounts[i])) << c.what;
        }
    }
}

// The console was closed, or a program thread ended the program: the main thread's step ends it
// before doing anything else.
TEST_F(MainLoopStep, TheConsoleClosedFlagEndsTheProgramAtTheMainThreadsStep) {
    host::HostState& host = host::Host();
    // Says that there is a point to jump back to. The jump shows up as an exception, which the
    // test catches in place of the program's real end.
    host.endPointSaved = true;
    host.consoleClosed = true;
    EXPECT_THROW(host::RunMainLoopStep(true, true, true), host::ProgramEndJump);
    EXPECT_TRUE(host.jumped);
    EXPECT_EQ(engine.trace, Trace{});
    // The host state outlives the test, and the fixture's SetUp does not reset these three flags,
    // so they are put back here.
    host.consoleClosed = false;
    host.jumped = false;
    host.endPointSaved = false;
}

TEST_F(MainLoopStep, ReturnsZeroOnceTheShutdownFlagIsSet) {
    host::Host().shutdown = true;
    EXPECT_EQ(host::RunMainLoopStep(false, false, false), 0);
    host::Host().shutdown = false;
}

// Pause on the test clock: every sleep moves the clock by its length, and each main-loop step by
// the step's own cost; the steps themselves do not sleep (high-performance mode).
class PauseSteps : public ::testing::Test {
 protected:
    class PacedSubsystems : public test::RecordingSubsystems {
     public:
        void SleepAndMarkYield(std::uint32_t ms) override {
            // In high-performance mode the steps themselves ask for sleeps of 0. Leaving those out
            // means the list holds only the sleeps that the pause made.
            if (ms != 0) sleeps.push_back(ms);
            platform::clock::AdvanceTestClock(ms);
        }
        // Each main-loop step on the main thread polls the joysticks once, so advancing the clock
        // here charges the step's cost exactly once.
        void PollJoysticks() override { platform::clock::AdvanceTestClock(stepCost); }
        std::vector<std::uint32_t> sleeps;
        std::uint32_t stepCost = 0;
    };

    void SetUp() override {
        // The clock is swapped before the timers are set up, so that they start from the test's
        // time. TearDown does the same with the real clock.
        platform::clock::UseTestClock(1000);
        InitTimers();
        host::Host().mainThread = std::this_thread::get_id();
        host::CreateCallbackSlot();
        paced.highPerformance = true;
        host::SetEngineSubsystems(&paced);
    }
    void TearDown() override {
        // The subsystems are a member of this fixture, so they are unhooked before it is
        // destroyed.
        host::SetEngineSubsystems(nullptr);
        host::FreeCallbackSlot();
        platform::clock::UseRealClock();
        InitTimers();
    }
    PacedSubsystems paced;
};

TEST_F(PauseSteps, SleepsFiveMillisecondsWhileFarFromTheEndThenOneAndRunsAStepAfterEachSleep) {
    struct Case {
        std::uint32_t ms;
        std::uint32_t stepCost;
        std::vector<std::uint32_t> sleeps;
    };
    // The pause sleeps 5 ms while at least 5 ms are left, then 1 ms at a time. For 20 ms with
    // steps of 3, the time goes to 8, then 16, and with 4 ms left one sleep of 1 plus the step
    // reaches 20. A pause of 0 neither sleeps nor runs a step.
    const Case cases[] = {
        {0, 0, {}},         {3, 0, {1, 1, 1}}, {10, 0, {5, 5}}, {12, 0, {5, 5, 1, 1}},
        {20, 3, {5, 5, 1}},  // the second step carries the time past 20 - 5: on in 1 ms steps
        {12, 9, {5}},        // a step longer than the time left ends the pause
    };
    for (const Case& c : cases) {
        paced.sleeps.clear();
        paced.stepCost = c.stepCost;
        const std::uint32_t start = GetMillisecs();
        host::RunPause(c.ms);
        EXPECT_EQ(paced.sleeps, c.sleeps) << c.ms << " ms, steps of " << c.stepCost << " ms";
        // ApplyMouseLimits is the first call of each step and comes only once in it, so counting
        // it counts the steps.
        const std::size_t steps = std::count(paced.trace.begin(), paced.trace.end(), "ApplyMouseLimits");
        EXPECT_EQ(steps, c.sleeps.size()) << "one main-loop step after each sleep";
        EXPECT_GE(GetMillisecs() - start, c.ms) << "Pause returned early";
        paced.trace.clear();
    }
}

}  // namespace
}  // namespace orv
