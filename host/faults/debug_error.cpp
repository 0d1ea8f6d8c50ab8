#include "host/faults/debug_error.h"

#include <cstdlib>

#include "host/app/lifecycle/program_end.h"
#include "host/app/state/host_state.h"
#include "host/faults/notices.h"

namespace orv::host {

void ShowDebugErrorAndEnd(const char* text) {
    ShowMessageBox(text, 1, 8, 0, "Debug Error");
    // Ends the program; from the main thread of a running program this does not return.
    EndProgram(true);
    // Inside a user callback the program cannot be ended from here: the callback's caller carries on.
    if (!IsOutsideCallback()) return;
    // During start-up on the main thread there is no program to end yet: start-up sees the mark,
    // fails and shuts down what it brought up.
    HostState& host = Host();
    if (IsMainThread() && !host.endPointSaved) {
        host.fatalBeforeRun = true;
        return;
    }
    // Anywhere else (a thread that cannot end the program, an end already
    // under way) nothing after a fatal error may run, so the process ends with the exit code of a
    // program that ended.
    std::_Exit(0);
}

void StopWithDebugError(const char* text) {
    ShowDebugErrorAndEnd(text);
    std::_Exit(0);
}

}  // namespace orv::host
