#include "host/quon_app.h"
#include "runtime/runtime_subsystems.h"

int main() {
    orv::InstallRuntimeSubsystems();
    return orv::RunRuntime();
}
