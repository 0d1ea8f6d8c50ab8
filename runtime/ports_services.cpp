// The ports of the services: what Print asks of the DX windows, what the keyboard and mouse state
// asks of the window layer and the DX windows, and what the tray icons ask of the window images and
// menus.
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_windows.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/live_images.h"
#include "runtime/port_wiring.h"
#include "services/console/console_ports.h"
#include "services/input/input_ports.h"
#include "services/tray/tray_ports.h"

namespace orv::runtime {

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
    input.fullScreenDxWindow = &render::facade::FullScreenDXWindowObject;
    input.windowObjectUnderMouse = []() -> std::uintptr_t {
        const gui::CQuonWnd* found = gui::FindWindowUnderMouse();
        return found != nullptr ? found->Handle() : 0;
    };
    services::input::SetInputPorts(input);

    services::tray::TrayPorts tray;
    tray.holdImage = &HoldLiveImage;
    tray.releaseImage = &ReleaseLiveImage;
    tray.imageIcon = &LiveImageIcon;
    // The popup opens for a live window object; a menu item that is no longer live shows nothing.
    tray.showMenuPopup = [](std::uintptr_t window, gui::MenuItem* menu, std::int32_t x, std::int32_t y) {
        gui::CQuonWnd* found = gui::WindowFromHandle(window);
        if (found == nullptr) return;
        gui::ShowPopupMenu(*found, gui::MenuItemFromHandle(reinterpret_cast<std::uintptr_t>(menu)), x, y);
    };
    services::tray::SetTrayPorts(tray);
}

}  // namespace orv::runtime
