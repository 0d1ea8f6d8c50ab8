/*
 * Assembles the engine, starts the desktop, runs the program and, after StopDesktop, returns its
 * exit code.
 */
#include "host/app/lifecycle/quon_app.h"
#include "runtime/desktop_start.h"
#include "runtime/engine_assembly.h"

int main() {
    orv::runtime::AssembleEngine();
    orv::runtime::StartDesktop();
    const int code = orv::host::RunRuntime();
    orv::runtime::StopDesktop();
    return code;
}
