/*
 * Hands the engine one RuntimeSubsystems object that lasts for the whole process.
 */
#include "host/runtime_subsystems.h"

#include "host/compiled_objects.h"

namespace orv {

// The full qualification reaches the free function; unqualified, this would call itself forever.
void RuntimeSubsystems::ShutdownCompiledObjects() { ::orv::ShutdownCompiledObjects(); }

void InstallRuntimeSubsystems() {
    static RuntimeSubsystems subsystems;
    SetEngineSubsystems(&subsystems);
}

}  // namespace orv
