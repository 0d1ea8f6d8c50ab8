/*
 * Runs the main-loop step and the pauses built from it. On the main thread a step chooses its
 * sleep amount, handles a pending end, polls input, serves sound and network, does physics and
 * rendering when asked, sleeps and then pumps the waiting messages. g_loop carries the sleep
 * amount and the tick flag between these phases. A step may leave by an exception, because
 * EndProgram throws, so state set around it needs cleanup that survives one.
 */
#include "host/app/loop/main_loop.h"

#include "base/millisecs.h"
#include "host/app/lifecycle/engine_hooks.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/loop/physics_glue.h"
#include "host/app/state/host_state.h"
#include "platform/mfc/win_thread.h"
#include "platform/win/messages/message_queue.h"

namespace orv::host {
namespace {

MainLoopState g_loop;
bool g_inStartStep = false;  // RunStartStep's step: yields instead of sleeping

// 1 while the program goes on, 0 once the shutdown flag is set.
std::int32_t ShutdownResult() { return Host().shutdown ? 0 : 1; }

// The sleep amount for this step: with CPU tracking it follows the usage by at most 1 ms per new
// sample within 0 to 500 ms; without, 1 ms (0 in high-performance mode).
void ComputeSleepAmount(EngineSubsystems& engine, bool pacingTimerExists) {
    EngineSubsystems::CpuTracking tracking = engine.GetCpuTracking();
    std::int32_t& amount = g_loop.sleepAmount;
    if (tracking.on && pacingTimerExists) {
        // An upper limit of 1.0 or more turns the throttling off.
        if (tracking.high >= 1.0f) {
            amount = 0;
        } else {
            float usage = 0;
            if (engine.TakeCpuSample(usage)) {
                // With low 0.3 and high 0.6, a sample of 0.7 raises an amount of 4 to 5, one of
                // 0.2 lowers it to 3, and one of 0.5 leaves it at 4.
                if (usage < tracking.low)
                    --amount;
                else if (usage > tracking.high)
                    ++amount;
                if (amount < 1) amount = 0;
            }
        }
        if (amount > 500) amount = 500;
    } else {
        amount = engine.HighPerformanceMode() ? 0 : 1;
    }
}

// Lets the class library pump one message; false for the quit message or a failed retrieval.
bool PumpOneMessage() {
    if (platform::mfc::CWinThread* thread = platform::mfc::AfxGetThread()) return thread->PumpMessage();
    platform::win::MSG msg;
    if (platform::win::GetMessage(&msg, nullptr, 0, 0) <= 0) return false;
    platform::win::TranslateMessage(&msg);
    platform::win::DispatchMessage(&msg);
    return true;
}

void PumpMessages(bool sound, bool network) {
    HostState& host = Host();
    host.inProgramCode = false;
    platform::win::MSG msg;
    // PM_NOREMOVE leaves the message queued, so that the pump itself fetches it and sees a quit
    // message.
    while (platform::win::PeekMessage(&msg, nullptr, 0, 0, platform::win::PM_NOREMOVE)) {
        RunSoundAndNetworkStep(sound, network, true);
        if (!PumpOneMessage()) EndProgram(true);
        if (host.endRequested) {
            // Cleared first, because EndProgram can return without ending the program and the same
            // request would then be handled again.
            host.endRequested = false;
            EndProgram(true);
        }
    }
    host.inProgramCode = true;
}

}  // namespace

MainLoopState& LoopState() { return g_loop; }

void RunSoundAndNetworkStep(bool sound, bool network, bool limit) {
    EngineSubsystems& engine = Engine();
    if (sound) engine.MixSoundOutput(limit);
    if (network) engine.UpdateAllStreamObjects();
}

std::int32_t RunMainLoopStep(bool render, bool sound, bool network) {
    // Inside a user callback the step does nothing, which keeps a callback from re-entering the
    // loop.
    if (!IsOutsideCallback()) return ShutdownResult();
    EngineSubsystems& engine = Engine();
    bool pacingTimerExists = engine.EnsurePacingTimer();
    ComputeSleepAmount(engine, pacingTimerExists);

    // Program threads only check for their own kill and sleep; input, rendering and messages stay
    // with the main thread.
    if (!IsMainThread()) {
        engine.EndThreadIfKillRequested();
        engine.SleepAndMarkYield(static_cast<std::uint32_t>(g_loop.sleepAmount));
        return ShutdownResult();
    }

    // TakeProgramEnd sets this flag when a program thread asks for the end of the program.
    if (Host().consoleClosed.load()) EndProgram(true);
    engine.ApplyMouseLimits();
    engine.TrackCaptionButtons();
    engine.KillCloseRequestedWindow();
    if (render) {
        // Without tweening every rendering step counts as a tick; with it, physics advances only
        // when the fixed-rate flag is up.
        g_loop.tickDue = engine.TweeningOn() ? engine.FixedRateTickFlag() : true;
        if (g_loop.tickDue) engine.PreparePhysicsFrame();
    }
    engine.PollJoysticks();
    RunSoundAndNetworkStep(sound, network, true);
    if (render) {
        engine.UpdateAllDxWindows();
        engine.DrainChangedSurfaces();
        engine.DrainDirtyMeshBounds();
        // A running physics thread leaves neither the queued commands nor the stepping to this
        // thread.
        if (!engine.PhysicsThreadRunning()) {
            RunQueuedPhysicsCommands();
            if (g_loop.tickDue) StepPhysicsWorlds();
        }
        engine.ApplyDeferredEntityUpdates();
        engine.AdvanceRenderFrame();
        if (g_loop.tickDue) ApplyPhysicsResults();
        engine.Run3DSoundFrame();
        bool tickFired = engine.RunRenderFrameStep();
        engine.FreePerFrameRecords();
        engine.ResetEffectFrameCell();
        // A fired tick makes this step yield without a timed sleep; the next step computes the
        // amount anew, starting from 0 when it tracks the CPU.
        if (tickFired) g_loop.sleepAmount = 0;
    }
    RunSoundAndNetworkStep(sound, network, true);
    engine.SleepAndMarkYield(g_inStartStep ? 0 : static_cast<std::uint32_t>(g_loop.sleepAmount));
    PumpMessages(sound, network);
    return ShutdownResult();
}

std::int32_t RunStartStep() {
    struct StartStep {
        StartStep() { g_inStartStep = true; }
        ~StartStep() { g_inStartStep = false; }  // also when the step ends the program
    } startStep;
    return RunMainLoopStep(true, true, true);
}

void RunPause(std::uint32_t milliseconds) {
    const std::uint32_t start = GetMillisecs();
    // For 23 ms, coarse is 20: the 5 ms sleeps go on while at most 15 ms have passed, and 1 ms
    // sleeps cover the rest up to 23.
    const std::uint32_t coarse = milliseconds / 5 * 5;
    // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps.
    auto elapsed = [start] { return GetMillisecs() - start; };
    // Widened to 64 bits so that adding 5 cannot wrap near the top of the range.
    while (static_cast<std::uint64_t>(elapsed()) + 5 <= coarse) {
        Engine().SleepAndMarkYield(5);
        RunMainLoopStep(true, true, true);
    }
    while (elapsed() < milliseconds) {
        Engine().SleepAndMarkYield(1);
        RunMainLoopStep(true, true, true);
    }
}

}  // namespace orv::host
