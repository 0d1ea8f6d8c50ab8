// The clock and timer commands. A timer handle is the TimerObject's address; the validating
// entries have checked it before the bare entry runs.

#include <ctime>

#include "base/handles.h"
#include "base/millisecs.h"
#include "gen/commands/clock.h"
#include "services/clock/timer_object.h"

namespace orv::cmd {

using namespace orv::services;
namespace {}  // namespace

std::int32_t Millisecs() { return static_cast<std::int32_t>(GetMillisecs()); }

std::int32_t GetSecs() { return static_cast<std::int32_t>(std::time(nullptr)); }

std::uintptr_t MakeTimer() { return reinterpret_cast<std::uintptr_t>(CreateTimerObject()); }

void KillTimer(std::uintptr_t timer) { DestroyTimerObject(FromHandle<TimerObject>(timer)); }

std::int32_t GetTimerValue(std::uintptr_t timer) {
    return static_cast<std::int32_t>(TimerValue(FromHandle<TimerObject>(timer)));
}

void ResetTimer(std::uintptr_t timer) { ResetTimerObject(FromHandle<TimerObject>(timer)); }

void SetTimerAlertPace(std::uintptr_t timer, std::int32_t pace) {
    FromHandle<TimerObject>(timer)->alertPace = static_cast<std::uint32_t>(pace);
}

std::int32_t GetTimerAlert(std::uintptr_t timer) {
    return static_cast<std::int32_t>(TimerAlerts(FromHandle<TimerObject>(timer)));
}

std::int32_t GetTimerMicrosecs(std::uintptr_t timer) {
    return static_cast<std::int32_t>(TimerMicroseconds(FromHandle<TimerObject>(timer)));
}

}  // namespace orv::cmd
