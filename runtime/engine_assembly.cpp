#include "runtime/engine_assembly.h"

#include "gen/command_tables.h"
#include "host/app/engine_hooks.h"
#include "host/binding/command_binder.h"
#include "services/banks/bank.h"
#include "services/clock/cpu_usage.h"
#include "services/clock/high_performance.h"
#include "services/clock/timer_object.h"
#include "services/datafiles/data_files.h"
#include "services/files/directory.h"
#include "services/files/file_object.h"
#include "services/files/standard_file_functions.h"
#include "services/network/stream_io.h"
#include "services/xml/xml_document.h"

namespace orv {
namespace {

// The main-loop step's own timer; CPU-usage pacing works only once it exists.
TimerObject* g_pacingTimer = nullptr;

// The steps of the subsystems this build has. Steps of subsystems it lacks, and the host's own
// steps, keep the fallbacks of EngineSubsystems.
class BuiltSubsystems : public EngineSubsystems {
 public:
    void InitDataFileBindings() override { ::orv::InitDataFileBindings(); }
    void InitFileFunctionTable() override { ::orv::InitFileFunctionTable(); }
    void* LoadDataFileLibrary(const std::string& appFolderPath) override {
        return ::orv::LoadDataFileLibrary(appFolderPath);
    }
    void BindDataFileFunctions(void* module) override { ::orv::BindDataFileFunctions(module); }

    void UpdateAllStreamObjects() override { ::orv::UpdateAllStreamObjects(); }

    CpuTracking GetCpuTracking() override {
        return {IsCpuTrackingOn(), static_cast<float>(CpuTrackHighMark()), static_cast<float>(CpuTrackLowMark())};
    }
    bool TakeCpuSample(float& usage) override {
        if (!RefreshCpuUsage()) return false;
        usage = static_cast<float>(CpuUsage());
        return true;
    }
    bool HighPerformanceMode() override { return IsHighPerformanceMode(); }
    bool EnsurePacingTimer() override {
        if (!g_pacingTimer) g_pacingTimer = CreateTimerObject();
        return g_pacingTimer != nullptr;
    }

    void EndHighPerformanceMode() override { ApplyHighPerformanceMode(false, true, false); }
    void ShutdownCpuUsage() override { ::orv::ShutdownCpuUsage(); }
    void ShutdownXmlDocuments() override { CloseAllXmlDocuments(); }
    void ShutdownTimers() override {
        g_pacingTimer = nullptr;
        KillAllTimers();
    }
    void ShutdownNetwork() override { ::orv::ShutdownNetwork(); }
    void ShutdownFiles() override { CloseAllFiles(); }
    void ShutdownDirectories() override { CloseAllDirectories(); }
    void ShutdownDataFiles() override { ::orv::ShutdownDataFiles(); }
    void ShutdownBanks() override { ::orv::ShutdownBanks(); }
    void UnloadDataFileLibrary(void* module) override { ::orv::UnloadDataFileLibrary(module); }
};

}  // namespace

void AssembleEngine() {
    static BuiltSubsystems subsystems;
    SetRuntimeCommandTables(gen::CommandTables());
    SetEngineSubsystems(&subsystems);
}

}  // namespace orv
