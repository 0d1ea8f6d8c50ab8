// The commands that hand control to the runtime's loop or end the program.
#include "gen/commands/app.h"
#include "base/millisecs.h"
#include "host/app/engine_hooks.h"
#include "host/app/main_loop.h"
#include "host/app/program_end.h"

namespace orv::cmd {

using namespace orv::host;

std::int32_t Sync(std::int32_t render, std::int32_t sound, std::int32_t network) {
    // Switches are tested by their low byte.
    return RunMainLoopStep((render & 0xFF) != 0, (sound & 0xFF) != 0, (network & 0xFF) != 0);
}

// Waits at least `milliseconds` (an unsigned count) while the whole engine keeps running: a full
// main-loop step after every sleep, 5 ms sleeps while far from the end, then 1 ms sleeps.
void Pause(std::int32_t milliseconds) {
    const std::uint32_t total = static_cast<std::uint32_t>(milliseconds);
    const std::uint32_t start = GetMillisecs();
    const std::uint32_t coarse = total / 5 * 5;
    auto elapsed = [start] { return GetMillisecs() - start; };
    while (static_cast<std::uint64_t>(elapsed()) + 5 <= coarse) {
        Engine().SleepAndMarkYield(5);
        RunMainLoopStep(true, true, true);
    }
    while (elapsed() < total) {
        Engine().SleepAndMarkYield(1);
        RunMainLoopStep(true, true, true);
    }
}

void End(std::int32_t request) { EndProgram((request & 0xFF) != 0); }

}  // namespace orv::cmd
