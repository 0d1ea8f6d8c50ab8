#pragma once

namespace orv {

// Installs the process's last-chance fault handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, on an
// alternate stack): a fault inside a command reports an internal engine failure of that command,
// a fault anywhere else "Memory Exception", and a fault during a report ends the process at once.
// The process then exits with code 0. Installed once; later calls do nothing.
void InstallEngineFaultHandlers();

}  // namespace orv
