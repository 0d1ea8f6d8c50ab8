#pragma once
// The engine clock: milliseconds since start-up, read from the high-resolution counter. Every
// timing decision of the runtime reads it (pacing, CPU tracking, the freeze-relief watchdog,
// Pause, timers), from any thread and without a lock: after start-up it keeps no mutable state.
#include <cstdint>

namespace orv {

// Milliseconds since InitTimers, as an unsigned 32-bit count that wraps after 2^32 ms.
std::uint32_t GetMillisecs();

// The counter's rate, for timers that count finer than milliseconds.
std::int64_t ClockFrequency();

// A start-up step: fixes the clock's zero, before anything reads the clock.
void InitTimers();

}  // namespace orv
