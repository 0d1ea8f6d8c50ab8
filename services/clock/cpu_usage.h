#pragma once
// The CPU-usage sampler and the CPU-tracking settings that the main-loop step paces itself by.
// The sampler reads the kernel's processor times (a pair per processor and one for all of them)
// and computes the share of time that all processors together were busy between two samples,
// at most every 200 ms. It is set up on first demand; a failure is remembered for the rest of the
// run. Commands and the main-loop step use it, under the command lock when the program runs
// threads.
#include <string>

namespace orv::services {

// Sets the sampler up on the first call (taking its first sample); whether it works.
bool IsCpuUsageAvailable();
// True when a new usage value was computed now: the sampler works, 200 ms have passed since the
// last one and a new sample could be taken.
bool RefreshCpuUsage();
// The last computed usage, 0..1; 0 until the first computation and while the sampler fails.
double CpuUsage();

bool IsCpuTrackingOn();
// Changes the switch only when the value differs and the sampler works.
void SetCpuTrackingOn(bool on);
// The marks, each kept within 0..1: at or above 1 becomes 1.0, at or below 0 becomes 0.0.
void SetCpuTrackHighMark(double value);
void SetCpuTrackLowMark(double value);
double CpuTrackHighMark();
double CpuTrackLowMark();

// The shutdown step: frees the samples when the sampler was set up. The sampler and the tracking
// settings are back at their start state afterwards.
void ShutdownCpuUsage();

// The statistics file the sampler reads (the kernel's own unless a test names a fixture). Takes
// effect when the sampler is next set up.
void SetCpuStatFile(const std::string& path);

}  // namespace orv::services
