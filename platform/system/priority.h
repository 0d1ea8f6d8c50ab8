#pragma once

// Scheduling priority. Real-time scheduling is only requested, never forced: an unprivileged
// process keeps its normal scheduling and nothing else changes. (The system timer needs no 1 ms
// period to be asked for: sleeps here already wake at millisecond precision.)
namespace orv::platform::system {

// Asks for round-robin real-time scheduling of the calling thread; false when not allowed.
bool RequestRealTimePriority();
// Puts the calling thread back on normal time-shared scheduling.
void RestoreNormalPriority();
// Asks for the highest first-in-first-out real-time priority for the calling thread (a thread
// that mostly sleeps and must wake on time); false when not allowed.
bool RequestTimeCriticalPriority();

}  // namespace orv::platform::system
