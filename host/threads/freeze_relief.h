#pragma once
// The freeze-relief watchdog: an optional program thread at the highest priority the process may
// use that keeps busy threads from starving the others. Every 50 ms it suspends, for 50 ms, the
// main thread and each program thread that has not yielded (slept through SleepAndMarkYield)
// within the relief time; a thread it resumes counts as having just yielded. Like every program
// thread it needs the thread-safe binding.
#include <cstdint>

namespace orv::host {

inline constexpr std::uint32_t kFreezeReliefCycleMs = 50;

// Starts or stops the watchdog; nothing when it already is as asked. A stopped watchdog ends at
// the end of its current cycle. Either way every yield stamp starts afresh.
void SetFreezeReliefOn(bool on);
bool IsFreezeReliefOn();
// Milliseconds without a yield after which a thread is suspended; 100 at start, stored unchanged.
void SetFreezeReliefTime(std::uint32_t milliseconds);
std::uint32_t FreezeReliefTime();

}  // namespace orv::host
