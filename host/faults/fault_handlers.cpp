#include "host/faults/fault_handlers.h"

#include "host/faults/fatal_report.h"
#include "platform/signals/fault_signals.h"
#include "platform/win/messages/message_box.h"

namespace orv::host {
namespace {

// Runs on the faulting thread's alternate stack: reports once, then the process ends with 0.
[[noreturn]] void OnFault() {
    if (BeginFatalReport()) {
        char message[512];
        ComposeFatalMessage(message, sizeof message);
        if (!WriteErrorChannelLine(message, true))
            platform::win::WriteMessageBoxLine(message, "Debug Error",
                                               platform::win::MB_OK | platform::win::MB_ICONERROR);
    }
    platform::signals::ExitProcessNow(0);
}

}  // namespace

bool InstallThreadAlternateStack() { return platform::signals::InstallThreadAlternateStack(); }

void InstallEngineFaultHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    // The handler must run even when the fault is a stack overflow.
    InstallThreadAlternateStack();
    platform::signals::InstallFaultHandler(&OnFault);
}

}  // namespace orv::host
