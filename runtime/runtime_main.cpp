#include "host/app/quon_app.h"
#include "runtime/engine_assembly.h"

int main() {
    orv::AssembleEngine();
    return orv::RunRuntime();
}
