#include "base/millisecs.h"

#include "platform/clock/engine_clock.h"

namespace orv {
namespace {

std::int64_t g_frequency = platform::clock::PerformanceFrequency();
std::int64_t g_startCount = 0;

}  // namespace

// A start-up step: fixes the clock's zero, before anything reads the clock.
void InitTimers() {
    g_frequency = platform::clock::PerformanceFrequency();
    g_startCount = platform::clock::ReadPerformanceCounter();
}

std::uint32_t GetMillisecs() {
    const std::int64_t elapsed = platform::clock::ReadPerformanceCounter() - g_startCount;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsed / (g_frequency / 1000)));
}

std::int64_t ClockFrequency() { return g_frequency; }

}  // namespace orv
