// The clock and timer commands. A timer handle is the TimerObject's address; the validating
// entries have checked it before the bare entry runs.

#include <ctime>

#include "gen/commands/clock.h"
#include "base/millisecs.h"
#include "services/clock/timer_object.h"

namespace orv::cmd {
namespace {

TimerObject* T(std::uintptr_t handle) { return reinterpret_cast<TimerObject*>(handle); }

}  // namespace

std::int32_t Millisecs() { return static_cast<std::int32_t>(GetMillisecs()); }

std::int32_t GetSecs() { return static_cast<std::int32_t>(std::time(nullptr)); }

std::uintptr_t MakeTimer() { return reinterpret_cast<std::uintptr_t>(CreateTimerObject()); }

void KillTimer(std::uintptr_t timer) { DestroyTimerObject(T(timer)); }

std::int32_t GetTimerValue(std::uintptr_t timer) { return static_cast<std::int32_t>(TimerValue(T(timer))); }

void ResetTimer(std::uintptr_t timer) { ResetTimerObject(T(timer)); }

void SetTimerAlertPace(std::uintptr_t timer, std::int32_t pace) { T(timer)->alertPace = static_cast<std::uint32_t>(pace); }

std::int32_t GetTimerAlert(std::uintptr_t timer) { return static_cast<std::int32_t>(TimerAlerts(T(timer))); }

std::int32_t GetTimerMicrosecs(std::uintptr_t timer) { return static_cast<std::int32_t>(TimerMicroseconds(T(timer))); }

}  // namespace orv::cmd
