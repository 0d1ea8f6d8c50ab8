#pragma once
// The process's last-chance handling of faults (invalid memory access, bus errors, arithmetic and
// illegal-instruction faults), on an alternate stack so that it also runs after a stack overflow,
// and the async-signal-safe calls that such a handler may make.
#include <cstddef>
#include <cstdio>

namespace orv::platform::signals {

// Runs `handler` on any fault, on the faulting thread's alternate stack. The handler must only make
// async-signal-safe calls and must not return (it ends the process).
using FaultHandler = void (*)();
void InstallFaultHandler(FaultHandler handler);

// Gives the calling thread an alternate signal stack of its own (the system keeps one per thread).
// A thread that already has one large enough keeps it; the stack made here is disabled and freed
// when the thread ends. Later calls on the same thread do nothing. False when no stack could be
// made.
bool InstallThreadAlternateStack();

// Ends the process at once with `code`, running no exit handlers.
[[noreturn]] void ExitProcessNow(int code);

// Writes `count` bytes to the stream's file straight, past its buffer; async-signal-safe.
void WriteUnbuffered(std::FILE* stream, const char* bytes, std::size_t count);

}  // namespace orv::platform::signals
