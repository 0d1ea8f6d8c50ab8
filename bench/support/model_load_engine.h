#pragma once
// The assembled engine with one DX window on the Direct3D 9 back-end, made once for the process, and
// the command table bound to it: what the model loading benchmarks load into. Null when the window
// could not be made.
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/gfx/context.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "services/files/standard_file_functions.h"
#include "tests/support/bound_table.h"

namespace orv::bench {

inline const client::CommandCells* ModelLoadEngine() {
    static const client::CommandCells* cells = []() -> const client::CommandCells* {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        platform::gfx::OpenContext();
        services::InitFileFunctionTable();
        host::Host().shutdownOnNoWindows = false;
        static test::BoundTable bound{host::kBindQuietProbes};
        static const client::CommandCells made = bound.Cells();
        return render::facade::CreateDXWindowSimple(64, 48, 32, 0, 0, 0) != nullptr ? &made : nullptr;
    }();
    return cells;
}

}  // namespace orv::bench
