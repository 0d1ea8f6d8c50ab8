#include "host/app/lifecycle/program_end.h"

#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"

namespace orv::host {

bool TakeProgramEnd(bool request) {
    if (!IsOutsideCallback()) return false;
    HostState& host = Host();
    // A program thread ends itself; the program ends at the main thread's next main-loop step.
    if (ThreadObject* thread = GetCurrentThreadObject()) {
        if (request) host.consoleClosed.store(true);
        RequestThreadKill(thread);
    }
    if (!IsMainThread() || !host.endPointSaved || host.jumped) return false;
    host.jumped = true;
    return true;
}

std::int32_t EndProgram(bool request) {
    if (TakeProgramEnd(request)) throw ProgramEndJump{};
    return 0;
}

}  // namespace orv::host
