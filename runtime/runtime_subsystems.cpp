#include "runtime/runtime_subsystems.h"

#include "host/compiled_objects.h"
#include "host/subsystems.h"
#include "services/banks/bank.h"

namespace orv {

void RuntimeSubsystems::ShutdownCompiledObjects() { ::orv::ShutdownCompiledObjects(); }
void RuntimeSubsystems::ShutdownBanks() { ::orv::ShutdownBanks(); }
void RuntimeSubsystems::ShutdownPluginsAndCommandLock() { ::orv::ShutdownPluginsAndCommandLock(); }

void InstallRuntimeSubsystems() {
    static RuntimeSubsystems subsystems;
    SetEngineSubsystems(&subsystems);
}

}  // namespace orv
