#pragma once
// What the tray icons ask of the window layer above them: the uses and the icon form of the window
// images they show, and the popup of the menus they open. Images and menu items are passed as their
// records, which the window layer defines; the tray only passes them on. Each member starts as the
// fallback that describes "no window layer": nothing held, no icon form, no popup. The runtime
// fills the members once when it assembles the engine.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {
struct MenuItem;
struct WinImage;
}  // namespace orv::gui

namespace orv::services::tray {

struct TrayPorts {
    // Takes or gives back a use of the window image; an image whose kill waits goes with its last use.
    void (*holdImage)(gui::WinImage* image) = [](gui::WinImage*) {};
    void (*releaseImage)(gui::WinImage* image) = [](gui::WinImage*) {};
    // The icon form of the window image; null for an image without one.
    platform::win::HICON (*imageIcon)(gui::WinImage* image) = [](gui::WinImage*) -> platform::win::HICON {
        return nullptr;
    };
    // Shows the menu item's submenu as a popup menu at the screen point for the window object.
    void (*showMenuPopup)(std::uintptr_t window, gui::MenuItem* menu, std::int32_t x,
                          std::int32_t y) = [](std::uintptr_t, gui::MenuItem*, std::int32_t, std::int32_t) {};
};

const TrayPorts& GetTrayPorts();
// Installs the ports; TrayPorts{} puts the fallbacks back.
void SetTrayPorts(const TrayPorts& ports);

}  // namespace orv::services::tray
