#pragma once
#include "host/engine_subsystems.h"

namespace orv {

// The subsystems of this build, as the host's main loop and shutdown reach them. Each override
// calls the subsystem that provides the step; steps of subsystems this build lacks keep the
// defaults of EngineSubsystems.
class RuntimeSubsystems : public EngineSubsystems {
 public:
    void UpdateAllStreamObjects() override;
    CpuTracking GetCpuTracking() override;
    bool TakeCpuSample(float& usage) override;
    bool HighPerformanceMode() override;
    bool EnsurePacingTimer() override;
    void SleepAndMarkYield(std::uint32_t milliseconds) override;
    void EndThreadIfKillRequested() override;
    void ShutdownThreads() override;
    void ShutdownCpuUsage() override;
    void ShutdownTimers() override;
    void ShutdownCompiledObjects() override;
    void ShutdownNetwork() override;
    void ShutdownXmlDocuments() override;
    void ShutdownFiles() override;
    void ShutdownDirectories() override;
    void ShutdownDataFiles() override;
    void ShutdownBanks() override;
    void ShutdownPluginsAndCommandLock() override;
};

// Installs the runtime's subsystems for the host to call.
void InstallRuntimeSubsystems();

}  // namespace orv
