#pragma once
// The run-time stop of compiled-code support, and the text of its out-of-memory stop.

namespace orv::host {

// The run-time stop of compiled-code support: shows `message` followed by " Program will now
// close." in the "Debug Error" box and ends the program (never through the error channel).
// It returns only inside a user callback, where the program cannot be ended; the caller must then
// give up the operation without using what it lacked.
void RaiseRuntimeError(const char* message);

// The text of the stop that every failed allocation of compiled-code objects raises.
inline constexpr char kOutOfMemoryText[] = "Out of memory.";

}  // namespace orv::host
