#include "host/program_end.h"

#include "host/host_state.h"

namespace orv {

std::int32_t EndProgram(bool) {
    if (!IsOutsideCallback()) return 0;
    HostState& host = Host();
    // Program threads end through their own thread objects; until they exist only the main thread
    // can end the program.
    if (!IsMainThread() || !host.endPointSaved || host.jumped) return 0;
    host.jumped = true;
    throw ProgramEndJump{};
}

}  // namespace orv
