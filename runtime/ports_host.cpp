// The host's ports: the window layer's adopted and system windows, the render facade's factory,
// and the input state after a message box.
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_ports.h"
#include "render/facade/device/facade_objects.h"
#include "render/facade/device/facade_state.h"
#include "runtime/port_wiring.h"
#include "services/input/input_state.h"

namespace orv::runtime {

void FillHostPorts() {
    host::HostPorts ports;
    ports.adoptedWindowHandle = [](std::uintptr_t window) -> std::uintptr_t {
        const gui::CQuonWnd* found = gui::WindowFromHandle(window);
        return found != nullptr ? reinterpret_cast<std::uintptr_t>(found->adoptedHandle) : 0;
    };
    ports.windowSystemHandle = [](std::uintptr_t window) -> platform::win::HWND {
        const gui::CQuonWnd* found = gui::WindowFromHandle(window);
        return found != nullptr ? found->GetSafeHwnd() : nullptr;
    };
    ports.facadeRenderFactory = []() -> std::uintptr_t {
        const render::facade::IMosk3D9* facade = render::facade::Facade().facade;
        return facade != nullptr ? reinterpret_cast<std::uintptr_t>(facade->factory) : 0;
    };
    ports.clearInputDownStates = [] { services::input::ClearDownStates(0); };
    host::SetHostPorts(ports);
}

}  // namespace orv::runtime
