#include "host/app/lifecycle/quon_app.h"
#include "runtime/engine_assembly.h"

int main() {
    orv::runtime::AssembleEngine();
    return orv::host::RunRuntime();
}
