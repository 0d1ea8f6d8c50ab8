#pragma once

// The fatal reports of the command layer: an invalid handle or a fault inside a command, a fault
// outside every command ("Memory Exception"), and the rule that nothing reports twice.
namespace orv::host {

// Marks the start of the one fatal report of this process. False when a report has already
// started; the caller must then end the process at once with exit code 0.
bool BeginFatalReport();

// Reports the running command's error: "Error: Invalid <type> handle in function <command>" while
// a strict check is recording a type name, else "Error: Internal engine failure in function
// <command>". Never returns: when the report itself returns (the program cannot be ended from
// where it was raised), the process exits with code 0.
[[noreturn]] void RaiseEngineError(int kind);

// Writes a fatal report to the program's error channel, or shows it in the "Debug Error" box, and
// ends the program.
void ReportFatalError(const char* message);

// Composes the command error of the command running on the calling thread into `out` (at most
// room - 1 characters, zero terminated); "Memory Exception" when the calling thread runs no command.
// Async-signal-safe.
void ComposeFatalMessage(char* out, unsigned room);

// Writes the error channel line for `message` (or the program's own error text when it set one):
// text, "|", source file, "|", line, line feed. False when the program has no error channel.
// Async-signal-safe when `signalSafe` is set (the line then goes straight to the file descriptor).
bool WriteErrorChannelLine(const char* message, bool signalSafe);

}  // namespace orv::host
