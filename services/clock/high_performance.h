#pragma once

// High-performance mode: the main-loop step stops sleeping its 1 ms per step, and, unless the
// caller keeps the priority, the thread that switches the mode on asks for real-time scheduling
// (granted only where the process may; otherwise its priority stays as it was). With
// `onlyIfSeveralCpus` on a single-processor machine the mode counts as on but is suppressed:
// nothing about scheduling changes, neither now nor when it is switched off.
namespace orv::services {

void ApplyHighPerformanceMode(bool on, bool onlyIfSeveralCpus, bool keepPriority);
// The mode flag, also while the mode is suppressed.
bool IsHighPerformanceMode();

}  // namespace orv::services
