/*
 * Runs the start-up steps in a fixed order inside the initialiser of a function-local static, so
 * later calls repeat nothing and get the first outcome, even a failure.
 */
#include "bench/support/engine_start.h"

#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/gfx/context.h"
#include "render/facade/device/facade_state.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"

namespace orv::bench {

bool StartEngine(int width, int height) {
    static const bool started = [width, height] {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        platform::gfx::OpenContext();
        host::Host().shutdownOnNoWindows = false;
        // The device is looked at only once the window exists, since && stops at a null window.
        return render::facade::CreateDXWindowSimple(width, height, 32, 0, 0, 0) != nullptr &&
               render::facade::Facade().device != nullptr;
    }();
    return started;
}

}  // namespace orv::bench
