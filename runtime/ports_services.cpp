// The ports of the services: what Print asks of the DX windows.
#include "render/facade/dx_window_record.h"
#include "render/facade/dx_windows.h"
#include "runtime/port_wiring.h"
#include "services/console/console_ports.h"

namespace orv::runtime {

void FillServicePorts() {
    services::console::ConsolePorts console;
    console.dxWindowsExist = &render::facade::DxWindowsExist;
    console.printToDxWindows = &render::facade::PrintToDXWindows;
    services::console::SetConsolePorts(console);
}

}  // namespace orv::runtime
