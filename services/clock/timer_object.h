#pragma once
// The program's timers (handle type "timer"): a start time on the engine clock, an alert pace,
// and a start on the high-resolution counter for microsecond readings. The main-loop step keeps
// one too, for pacing. Timers carry no lock: commands reach them under the command lock when the
// program runs threads.
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"

namespace orv::services {

struct TimerObject {
    host::ObjectHeader header{host::HandleType::Timer, this};  // tag 42 and self
    std::uint32_t start = 0;                                   // GetMillisecs() at creation or the last reset
    std::uint32_t alertPace = 0;                               // milliseconds per alert; 0 = no alerts
    std::int64_t counterStart = 0;                             // counter reading at creation or the last reset
    ListNode<TimerObject> node;                                // link in the list of every timer
};

// A new timer, reset and appended to the timer list; null when memory runs out.
TimerObject* CreateTimerObject();
// Unlinks and frees the timer. Null does nothing.
void DestroyTimerObject(TimerObject* timer);
// The shutdown step: frees every timer left.
void KillAllTimers();

void ResetTimerObject(TimerObject* timer);
// Milliseconds since the timer's start (wrapping).
std::uint32_t TimerValue(const TimerObject* timer);
// Whole paces since the timer's start; 0 when the pace is 0.
std::uint32_t TimerAlerts(const TimerObject* timer);
// Microseconds since the timer's counter start, truncated to 32 bits (wraps after about 71.6
// minutes).
std::uint32_t TimerMicroseconds(const TimerObject* timer);

}  // namespace orv::services
