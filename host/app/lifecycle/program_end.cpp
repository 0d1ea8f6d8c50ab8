#include "host/app/lifecycle/program_end.h"

#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"

namespace orv::host {

std::int32_t EndProgram(bool request) {
    if (!IsOutsideCallback()) return 0;
    HostState& host = Host();
    // A program thread ends itself; the program ends at the main thread's next main-loop step.
    if (ThreadObject* thread = GetCurrentThreadObject()) {
        if (request) host.consoleClosed.store(true);
        RequestThreadKill(thread);
    }
    if (!IsMainThread() || !host.endPointSaved || host.jumped) return 0;
    host.jumped = true;
    throw ProgramEndJump{};
}

}  // namespace orv::host
