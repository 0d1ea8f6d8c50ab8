/*
 * Keeps one process-wide handler for the hang-up signal: the system's handling is changed once,
 * and each signal looks the handler up in an atomic.
 */
#include "platform/console/hang_up.h"

#include <signal.h>

#include <atomic>

namespace orv::platform::console {
namespace {

std::atomic<HangUpHandler> g_handler{nullptr};
struct sigaction g_previous {};
bool g_installed = false;

void OnHangUp(int) {
    if (HangUpHandler handler = g_handler.load()) handler();
}

}  // namespace

bool InstallHangUpHandler(HangUpHandler handler) {
    g_handler.store(handler);
    // A second sigaction would save OnHangUp itself in g_previous, and removal could no longer
    // restore the first handling.
    if (g_installed) return true;
    struct sigaction action {};
    action.sa_handler = &OnHangUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGHUP, &action, &g_previous) != 0) return false;
    g_installed = true;
    return true;
}

void RemoveHangUpHandler() {
    if (!g_installed) return;
    ::sigaction(SIGHUP, &g_previous, nullptr);
    g_installed = false;
    g_handler.store(nullptr);
}

}  // namespace orv::platform::console
