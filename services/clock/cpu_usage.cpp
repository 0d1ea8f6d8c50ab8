/*
 * Turns two readings of the processor times into a busy share between 0 and 1, and keeps the
 * tracking switch and its two marks. All of it lives in g_cpu except the file path.
 * IsCpuUsageAvailable sets the sampler up once, and RefreshCpuUsage goes through it before
 * touching the sample vectors, which stay empty until then. A refresh moves the current sample to
 * the previous one, reads a new one and compares their last pairs.
 */
#include "services/clock/cpu_usage.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/millisecs.h"
#include "platform/system/processors.h"
#include "services/clock/system_queries.h"

namespace orv::services {
namespace {

// A processor's counters as the sampler keeps them: 32-bit, compared by unsigned difference.
struct SamplePair {
    std::uint32_t idle = 0;
    std::uint32_t stamp = 0;
};

struct CpuUsageState {
    bool available = false;
    bool failed = false;
    std::uint32_t processors = 0;
    std::vector<SamplePair> previous;  // processors + 1 pairs; the last one is all processors
    std::vector<SamplePair> current;
    std::uint32_t lastSampleTime = 0;
    double usage = 0.0;
    bool tracking = false;
    double high = 1.0;
    double low = 0.0;
};

CpuUsageState g_cpu;
// Kept outside CpuUsageState, so the path outlives ShutdownCpuUsage.
std::string g_statFile = platform::system::kKernelStatFile;

SamplePair ToPair(const platform::system::ProcessorTimes& times) {
    return {static_cast<std::uint32_t>(times.idle), static_cast<std::uint32_t>(times.total)};
}

// Reads the counters into the current sample: one pair per processor, then all processors.
bool TakeSample() {
    platform::system::ProcessorTimesReading reading;
    if (!platform::system::ReadProcessorTimes(g_statFile, reading)) return false;
    // A processor the reading lacks gets a zero pair, and readings beyond the known count are
    // ignored, so the index stays inside the vector.
    for (std::uint32_t i = 0; i < g_cpu.processors; ++i)
        g_cpu.current[i] = i < reading.perProcessor.size() ? ToPair(reading.perProcessor[i]) : SamplePair{};
    g_cpu.current[g_cpu.processors] = ToPair(reading.all);
    return true;
}

bool SetUp() {
    g_cpu.processors = QueryCpuCount();
    g_cpu.previous.assign(g_cpu.processors + 1, SamplePair{});
    g_cpu.current.assign(g_cpu.processors + 1, SamplePair{});
    if (TakeSample()) return true;
    g_cpu.previous.clear();
    g_cpu.current.clear();
    return false;
}

double Clamp01(double value) {
    if (value >= 1.0) return 1.0;
    if (value <= 0.0) return 0.0;
    return value;
}

}  // namespace

bool IsCpuUsageAvailable() {
    if (g_cpu.available) return true;
    if (g_cpu.failed) return false;
    g_cpu.available = SetUp();
    g_cpu.failed = !g_cpu.available;
    return g_cpu.available;
}

bool RefreshCpuUsage() {
    if (!IsCpuUsageAvailable()) return false;
    // SetUp leaves lastSampleTime at 0, so its own sample does not hold back the first refresh: at
    // clock 5000, 5000 - 0 passes.
    if (GetMillisecs() - g_cpu.lastSampleTime < 200) return false;
    g_cpu.previous = g_cpu.current;
    // On failure the current sample, usage and lastSampleTime stay as they were, so the next call
    // may try again at once.
    if (!TakeSample()) return false;
    const SamplePair& before = g_cpu.previous[g_cpu.processors];
    const SamplePair& now = g_cpu.current[g_cpu.processors];
    // Unsigned subtraction survives a counter wrap: from 4294967290 to 10 gives 16.
    const std::uint32_t elapsed = now.stamp - before.stamp;
    const std::uint32_t idle = now.idle - before.idle;
    // With 400 elapsed and 100 idle this is 100 - 25 = 75, times 0.01 = 0.75. No elapsed time
    // counts as fully busy, which also avoids dividing by zero.
    g_cpu.usage = elapsed == 0 ? 1.0 : std::fabs(100.0 - double(idle) / double(elapsed) * 100.0) * 0.01;
    g_cpu.lastSampleTime = GetMillisecs();
    return true;
}

double CpuUsage() { return g_cpu.usage; }

bool IsCpuTrackingOn() { return g_cpu.tracking; }

void SetCpuTrackingOn(bool on) {
    // Asking for the value already set returns before the sampler would be set up.
    if (on != g_cpu.tracking && IsCpuUsageAvailable()) g_cpu.tracking = on;
}

void SetCpuTrackHighMark(double value) { g_cpu.high = Clamp01(value); }
void SetCpuTrackLowMark(double value) { g_cpu.low = Clamp01(value); }
double CpuTrackHighMark() { return g_cpu.high; }
double CpuTrackLowMark() { return g_cpu.low; }

// Clears the failed flag too, so the next demand tries the setup again.
void ShutdownCpuUsage() { g_cpu = CpuUsageState{}; }

void SetCpuStatFile(const std::string& path) { g_statFile = path; }

}  // namespace orv::services
