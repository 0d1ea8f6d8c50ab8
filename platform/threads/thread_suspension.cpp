#include "platform/threads/thread_suspension.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <mutex>

namespace orv::platform::threads {
namespace {

int SuspensionSignal() { return SIGRTMIN + 3; }

// Sleeps the time that came with the signal, on the signalled thread. Only async-signal-safe
// calls; errno is kept for the interrupted code.
void SleepForSignal(int, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const long ms = info ? info->si_value.sival_int : 0;
    timespec rest{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
    errno = savedErrno;
}

bool InstallHandler() {
    struct sigaction action {};
    action.sa_sigaction = &SleepForSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SuspensionSignal(), &action, nullptr) == 0;
}

}  // namespace

bool SuspendThreadFor(pthread_t thread, std::uint32_t milliseconds) {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] { installed = InstallHandler(); });
    if (!installed) return false;
    sigval value{};
    value.sival_int = static_cast<int>(milliseconds > 0x7FFFFFFFu ? 0x7FFFFFFFu : milliseconds);
    return pthread_sigqueue(thread, SuspensionSignal(), value) == 0;
}

}  // namespace orv::platform::threads
