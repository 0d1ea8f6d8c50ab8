// The processor, memory, CPU-usage and high-performance commands. Switches are tested by their
// low byte.

#include "gen/commands/clock.h"
#include "services/clock/cpu_usage.h"
#include "services/clock/high_performance.h"
#include "services/clock/system_queries.h"

namespace orv::cmd {

using namespace orv::services;
namespace {

// Only the low 8 bits count: 256 is off, while 257 and -1 are on.
bool On(std::int32_t value) { return (value & 0xFF) != 0; }

}  // namespace

std::int32_t GetCpuCount() { return static_cast<std::int32_t>(QueryCpuCount()); }
// The count is clamped to 2,147,483,647 beforehand, so the cast to a signed value cannot turn it
// negative.
std::int32_t GetTotalSysMem() { return static_cast<std::int32_t>(GetTotalSystemMemory()); }
std::int32_t GetAvailSysMem() { return static_cast<std::int32_t>(GetAvailableSystemMemory()); }

// Not a pure query: the first call may set the sampler up and take its first sample.
std::int32_t GetCpuUsageExists() { return IsCpuUsageAvailable(); }

float GetCpuUsage() {
    // The result is ignored on purpose: when no new value could be computed, for example within
    // 200 ms of the last one, the command gives the last usage again.
    RefreshCpuUsage();
    return static_cast<float>(CpuUsage());
}

void SetCpuTracking(std::int32_t on) { SetCpuTrackingOn(On(on)); }
std::int32_t GetCpuTracking() { return IsCpuTrackingOn(); }
void SetCpuTrackHigh(float value) { SetCpuTrackHighMark(value); }
void SetCpuTrackLow(float value) { SetCpuTrackLowMark(value); }
float GetCpuTrackHigh() { return static_cast<float>(CpuTrackHighMark()); }
float GetCpuTrackLow() { return static_cast<float>(CpuTrackLowMark()); }

void SetAppHighPerformance(std::int32_t on, std::int32_t onlyIfSeveralCpus, std::int32_t keepPriority) {
    ApplyHighPerformanceMode(On(on), On(onlyIfSeveralCpus), On(keepPriority));
}
std::int32_t GetAppHighPerformance() { return IsHighPerformanceMode(); }

}  // namespace orv::cmd
