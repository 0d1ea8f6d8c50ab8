#include "host/app/lifecycle/quon_app.h"
#include "runtime/desktop_start.h"
#include "runtime/engine_assembly.h"

int main() {
    orv::runtime::AssembleEngine();
    orv::runtime::StartDesktop();
    return orv::host::RunRuntime();
}
