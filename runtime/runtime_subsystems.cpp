/*
 * Forwards the host's main-loop and shutdown steps to the clock, file, network, XML, bank and
 * thread services. The class holds no data of its own; the state kept here is the pacing timer
 * pointer, which EnsurePacingTimer fills on demand and ShutdownTimers clears.
 * InstallRuntimeSubsystems registers the single instance through which the host reaches these
 * overrides.
 */
#include "runtime/runtime_subsystems.h"

#include "host/compiled_objects.h"
#include "host/program_threads.h"
#include "host/subsystems.h"
#include "services/banks/bank.h"
#include "services/clock/cpu_usage.h"
#include "services/clock/high_performance.h"
#include "services/clock/timer_object.h"
#include "services/datafiles/data_files.h"
#include "services/files/directory.h"
#include "services/files/file_object.h"
#include "services/network/stream_io.h"
#include "services/xml/xml_document.h"

namespace orv {
namespace {

// The main-loop step's own timer; CPU-usage pacing works only once it exists.
TimerObject* g_pacingTimer = nullptr;

}  // namespace

EngineSubsystems::CpuTracking RuntimeSubsystems::GetCpuTracking() {
    return {IsCpuTrackingOn(), static_cast<float>(CpuTrackHighMark()), static_cast<float>(CpuTrackLowMark())};
}

// On false, usage keeps the caller's old value, so the result has to be tested before it is read.
bool RuntimeSubsystems::TakeCpuSample(float& usage) {
    if (!RefreshCpuUsage()) return false;
    usage = static_cast<float>(CpuUsage());
    return true;
}

bool RuntimeSubsystems::HighPerformanceMode() { return IsHighPerformanceMode(); }

// The first call creates the timer and later calls reuse it; after a failed creation the pointer
// is still null, so the next call tries again.
bool RuntimeSubsystems::EnsurePacingTimer() {
    if (!g_pacingTimer) g_pacingTimer = CreateTimerObject();
    return g_pacingTimer != nullptr;
}

// The leading :: picks the namespace function; the bare name would find this method and recurse
// without end.
void RuntimeSubsystems::SleepAndMarkYield(std::uint32_t milliseconds) { ::orv::SleepAndMarkYield(milliseconds); }

void RuntimeSubsystems::EndThreadIfKillRequested() { EndCallingThreadIfKillRequested(); }

// Program threads stop first, high-performance mode goes off, then the locks go.
void RuntimeSubsystems::ShutdownThreads() {
    StopProgramThreads();
    ApplyHighPerformanceMode(false, true, false);
    ReleaseThreadServices();
}

void RuntimeSubsystems::ShutdownCpuUsage() { ::orv::ShutdownCpuUsage(); }

void RuntimeSubsystems::ShutdownTimers() {
    // Cleared along with the kill of the timers, so that a later EnsurePacingTimer makes a new
    // timer instead of reporting the old pointer as usable.
    g_pacingTimer = nullptr;
    KillAllTimers();
}

void RuntimeSubsystems::UpdateAllStreamObjects() { ::orv::UpdateAllStreamObjects(); }
void RuntimeSubsystems::ShutdownCompiledObjects() { ::orv::ShutdownCompiledObjects(); }
void RuntimeSubsystems::ShutdownNetwork() { ::orv::ShutdownNetwork(); }
void RuntimeSubsystems::ShutdownXmlDocuments() { ::orv::CloseAllXmlDocuments(); }
void RuntimeSubsystems::ShutdownFiles() { ::orv::CloseAllFiles(); }
void RuntimeSubsystems::ShutdownDirectories() { ::orv::CloseAllDirectories(); }
void RuntimeSubsystems::ShutdownDataFiles() { ::orv::ShutdownDataFiles(); }
void RuntimeSubsystems::ShutdownBanks() { ::orv::ShutdownBanks(); }
void RuntimeSubsystems::ShutdownPluginsAndCommandLock() { ::orv::ShutdownPluginsAndCommandLock(); }

void InstallRuntimeSubsystems() {
    // The static object outlives this call, so the pointer handed to the host stays valid; a
    // repeated call hands over the same object.
    static RuntimeSubsystems subsystems;
    SetEngineSubsystems(&subsystems);
}

}  // namespace orv
