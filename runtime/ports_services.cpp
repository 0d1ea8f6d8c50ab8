// The ports of the services: what Print asks of the DX windows, and what the keyboard and mouse
// state asks of the window layer and the DX windows.
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "render/facade/dx_window_record.h"
#include "render/facade/dx_windows.h"
#include "render/facade/facade_state.h"
#include "runtime/port_wiring.h"
#include "services/console/console_ports.h"
#include "services/input/input_ports.h"

namespace orv::runtime {

namespace {

std::uintptr_t FullScreenDxWindow() {
    const render::facade::DXWindowRecord* applied = render::facade::Facade().applied.window;
    return applied != nullptr && applied->window != nullptr ? applied->window->Handle() : 0;
}

}  // namespace

void FillServicePorts() {
    services::console::ConsolePorts console;
    console.dxWindowsExist = &render::facade::DxWindowsExist;
    console.printToDxWindows = &render::facade::PrintToDXWindows;
    services::console::SetConsolePorts(console);

    services::input::InputPorts input;
    input.windowSystemHandle = [](std::uintptr_t window) -> platform::win::HWND {
        const gui::CQuonWnd* found = gui::WindowFromHandle(window);
        return found != nullptr ? found->GetSafeHwnd() : nullptr;
    };
    input.fullScreenDxWindow = &FullScreenDxWindow;
    input.windowObjectUnderMouse = []() -> std::uintptr_t {
        const gui::CQuonWnd* found = gui::FindWindowUnderMouse();
        return found != nullptr ? found->Handle() : 0;
    };
    services::input::SetInputPorts(input);
}

}  // namespace orv::runtime
