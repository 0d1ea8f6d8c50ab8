#pragma once
// The engine clock: milliseconds on a monotonic clock, as an unsigned 32-bit count that wraps
// about every 49.7 days. Everything in the runtime that waits or schedules by time (timers, frame
// pacing) reads it here, so that tests can replace it with a clock that only moves when told.
#include <cstdint>

namespace orv::platform::clock {

// The current time in milliseconds. Compare two readings by their unsigned difference
// (`later - earlier`), never with `<`, since the count wraps.
std::uint32_t GetTickMs();

// The high-resolution counter: a 64-bit count on the monotonic clock, PerformanceFrequency()
// counts per second. Under the test clock it follows the test clock's milliseconds (in the same
// unit), so that everything timed by the counter moves only when the test says.
std::int64_t ReadPerformanceCounter();
std::int64_t PerformanceFrequency();

// Replaces the real clock by a test clock that reads `startMs` and moves only by AdvanceTestClock.
void UseTestClock(std::uint32_t startMs);
// Moves the test clock forward (wrapping like the real one). No effect while the real clock runs.
void AdvanceTestClock(std::uint32_t ms);
// Goes back to the real clock.
void UseRealClock();
bool IsTestClockInUse();

// Called after every change of the test clock and every switch between the clocks, so that code
// waiting for a time on the engine clock (a message loop waiting for its next timer) can look again.
// Listeners run on the thread that changed the clock and must not change the clock themselves.
using ClockChangeListener = void (*)();
void AddClockChangeListener(ClockChangeListener listener);

}  // namespace orv::platform::clock
