/*
 * Tracks whether the console is open and routes writes to the platform layer. The open flag is
 * local, while the closed flag lives in the host state, where the signal handler can set it too.
 */
#include "services/console/console_state.h"

#include "host/app/state/host_state.h"
#include "platform/console/console_io.h"
#include "platform/console/hang_up.h"

namespace orv::services::console {
namespace {

namespace io = platform::console;

bool g_open = false;

// Runs in the hang-up signal's handler: only the lock-free store of the flag.
void OnHangUp() { host::Host().consoleClosed.store(true); }

}  // namespace

void ResetConsoleState() {
    g_open = false;
    SetConsoleClosed(false);
}

bool IsConsoleClosed() { return host::Host().consoleClosed.load(); }

void SetConsoleClosed(bool closed) { host::Host().consoleClosed.store(closed); }

void OpenConsole() {
    // Without an open output the flag stays false, so a later call tries again.
    if (g_open || !io::ConsoleOutputIsOpen()) return;
    io::InstallHangUpHandler(&OnHangUp);
    g_open = true;
}

void CloseConsole() {
    if (!g_open) return;
    io::RemoveHangUpHandler();
    g_open = false;
}

bool IsConsoleOpen() { return g_open; }

bool WriteToConsole(std::string_view text) {
    // Dropped text counts as success, so callers that stop on false carry on while the console is
    // not open.
    if (!g_open) return true;
    switch (io::WriteConsoleBytes(text)) {
        case io::WriteStatus::kWritten:
            return true;
        case io::WriteStatus::kHungUp:
            SetConsoleClosed(true);
            return false;
        case io::WriteStatus::kFailed:
            return false;
    }
    return false;
}

}  // namespace orv::services::console
