/*
 * Creates, reads and frees timers, which are linked in one list so that shutdown can free those
 * left. Each reading is a difference from the start values that ResetTimerObject takes from two
 * separate clocks.
 */
#include "services/clock/timer_object.h"

#include <new>

#include "base/millisecs.h"
#include "platform/clock/engine_clock.h"

namespace orv::services {
namespace {

IntrusiveList<TimerObject> g_timers;

}  // namespace

TimerObject* CreateTimerObject() {
    auto* timer = new (std::nothrow) TimerObject;
    if (!timer) return nullptr;
    ResetTimerObject(timer);
    AppendListNode(g_timers, timer->node, timer);
    return timer;
}

void DestroyTimerObject(TimerObject* timer) {
    if (!timer) return;
    UnlinkListNode(g_timers, &timer->node, false);
    delete timer;
}

// Each destroy unlinks the first node, so the loop ends when the list is empty.
void KillAllTimers() {
    while (g_timers.first) DestroyTimerObject(g_timers.first->owner);
}

void ResetTimerObject(TimerObject* timer) {
    timer->start = GetMillisecs();
    timer->counterStart = platform::clock::ReadPerformanceCounter();
}

std::uint32_t TimerValue(const TimerObject* timer) { return GetMillisecs() - timer->start; }

std::uint32_t TimerAlerts(const TimerObject* timer) {
    if (timer->alertPace == 0) return 0;
    // Whole paces only: 1050 ms at a pace of 250 gives 4.
    return (GetMillisecs() - timer->start) / timer->alertPace;
}

std::uint32_t TimerMicroseconds(const TimerObject* timer) {
    const std::int64_t elapsed = platform::clock::ReadPerformanceCounter() - timer->counterStart;
    // Counts per microsecond: at a frequency of 10,000,000 this is 10, so 25,005 counts give 2500.
    const std::int64_t perMicrosecond = ClockFrequency() / 1'000'000;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(elapsed / perMicrosecond));
}

}  // namespace orv::services
