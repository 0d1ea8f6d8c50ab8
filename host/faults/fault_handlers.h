#pragma once
// The engine's last-chance fault handlers, and the alternate signal stack of each thread that they
// run on.

namespace orv::host {

// Installs the process's last-chance fault handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL, on an
// alternate stack): a fault inside a command reports an internal engine failure of that command,
// a fault anywhere else "Memory Exception", and a fault during a report ends the process at once.
// The process then exits with code 0. Installed once; later calls do nothing. The calling thread
// gets its alternate stack (InstallThreadAlternateStack).
void InstallEngineFaultHandlers();

// Gives the calling thread an alternate signal stack of its own, so that the fault handlers can
// run even when the thread overflows its own stack. The kernel keeps one alternate stack per
// thread, so every thread the engine starts calls this first. A thread that already has one large
// enough keeps it; the stack made here is disabled and freed when the thread ends. Later calls on
// the same thread do nothing. False when no stack could be made.
bool InstallThreadAlternateStack();

}  // namespace orv::host
