// The commands that hand control to the runtime's loop or end the program.
#include "gen/commands/app.h"
#include "host/app/lifecycle/program_end.h"
#include "host/app/loop/main_loop.h"

namespace orv::cmd {

using namespace orv::host;

std::int32_t Sync(std::int32_t render, std::int32_t sound, std::int32_t network) {
    // Switches are tested by their low byte.
    return RunMainLoopStep((render & 0xFF) != 0, (sound & 0xFF) != 0, (network & 0xFF) != 0);
}

void Pause(std::int32_t milliseconds) { RunPause(static_cast<std::uint32_t>(milliseconds)); }

void End(std::int32_t request) { EndProgram((request & 0xFF) != 0); }

}  // namespace orv::cmd
