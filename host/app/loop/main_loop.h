#pragma once
// The main-loop step that start-up, Sync and Pause run, Pause's wait, the reduced step of modal
// loops, and what the step keeps between calls.
#include <cstdint>

namespace orv::host {

// One step of the main loop, run at start and whenever the program calls Sync or Pause. Returns 1
// while the shutdown flag is clear, 0 once it is set.
std::int32_t RunMainLoopStep(bool render, bool sound, bool network);

// The full step that start-up runs once before the program's main, except that it only yields
// where a step sleeps: nothing has run yet that the sleep would keep from spinning, and the
// program's first statement should not wait a millisecond for it. The sleep amount it computes is
// kept as any step keeps it.
std::int32_t RunStartStep();

// Waits at least `milliseconds` while the whole engine keeps running: a full main-loop step after
// every sleep, 5 ms sleeps while at least 5 ms remain before the last multiple of 5, then 1 ms sleeps.
// 0 returns at once without a step. (Pause, and the console's waits between their polls.)
void RunPause(std::uint32_t milliseconds);

// The reduced step that keeps sound mixing and streams updating during modal loops.
void RunSoundAndNetworkStep(bool sound, bool network, bool limit);

// The state the step keeps between calls.
struct MainLoopState {
    std::int32_t sleepAmount = 1;  // milliseconds each step sleeps
    bool tickDue = false;          // this rendering step prepares and applies a physics frame
};
MainLoopState& LoopState();

}  // namespace orv::host
