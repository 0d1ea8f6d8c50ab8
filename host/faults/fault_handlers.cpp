#include "host/faults/fault_handlers.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "host/faults/fatal_report.h"
#include "platform/win/message_box.h"

namespace orv {
namespace {

void OnFault(int, siginfo_t*, void*) {
    if (BeginFatalReport()) {
        char message[512];
        ComposeFatalMessage(message, sizeof message);
        if (!WriteErrorChannelLine(message, true))
            platform::win::WriteMessageBoxLine(message, "Debug Error", platform::win::MB_OK | platform::win::MB_ICONERROR);
    }
    ::_exit(0);
}

}  // namespace

void InstallEngineFaultHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;

    // The handler must run even when the fault is a stack overflow.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action{};
    action.sa_sigaction = &OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::sigaction(signal, &action, nullptr);
}

}  // namespace orv
