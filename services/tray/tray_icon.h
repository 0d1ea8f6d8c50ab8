#pragma once
// Tray icons: icons in the taskbar's notification area with a tooltip, a popup menu that opens on
// a chosen mouse button, and counters of the presses and double-clicks on them. Every icon belongs
// to the hidden main window, which receives the icon's mouse messages as message 1024 + the icon's
// ID; the main window's message hook turns them into counts and popup menus.
#include <cstdint>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/shell/notify_icon.h"

namespace orv::gui {
struct MenuItem;
struct WinImage;
}  // namespace orv::gui

namespace orv::services::tray {

inline constexpr std::uint32_t kTrayMessageBase = 1024;  // WM_USER
inline constexpr std::size_t kTrayTipLength = 63;

struct TrayIconObject {
    TrayIconObject() = default;
    TrayIconObject(const TrayIconObject&) = delete;
    TrayIconObject& operator=(const TrayIconObject&) = delete;

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

    host::ObjectHeader header{host::HandleType::Tray, this};
    ListNode<TrayIconObject> trayListNode;
    std::int32_t id = 0;
    gui::WinImage* image = nullptr;  // the window image shown; one use held
    platform::shell::NOTIFYICONDATA notifyData{};
    gui::MenuItem* menu = nullptr;  // the menu item shown as popup menu
    std::uint16_t menuButton = 0;   // 0 left, 1 right, 2 middle, 3 the fourth button's message
    std::uint16_t pressCounts[3] = {};
    std::uint16_t doubleCounts[3] = {};
};

// Start-up: IDs start again from 1.
void InitTrayIcons();
// The main window's message hook: counts the presses and double-clicks on each icon whose callback
// message this is and opens its menu on its menu button. Leaves the message to the window.
void OnTrayMessage(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Shutdown: removes every icon.
void KillAllTrayIcons();
// Every icon that shows the menu item as its menu forgets it (the item's destruction).
void DetachMenuFromTrayIcons(gui::MenuItem* menu);

// The icon a handle names; null for anything else.
TrayIconObject* TrayIconFromHandle(std::uintptr_t handle);
// A new icon with the image's icon form and the tooltip (cut to 63 characters); null for a null
// image.
TrayIconObject* CreateTrayIcon(gui::WinImage* image, const char* tooltip);
void ChangeTrayText(TrayIconObject& icon, const char* tooltip);
// Shows another image: nothing for a null image or the image already shown. The icon holds the
// new image from now on; the area shows it when it has an icon form.
void ChangeTrayIcon(TrayIconObject& icon, gui::WinImage* image);
// The popup menu (null: none) and the button that opens it (a button above 3 counts as 0).
void AttachTrayMenu(TrayIconObject& icon, gui::MenuItem* menu, std::int32_t button);
// The presses (or double-clicks) of button 0 left, 1 right or 2 middle since the last read; 0 for
// another button.
std::uint16_t TakeTrayMouseHits(TrayIconObject& icon, std::int32_t button);
std::uint16_t TakeTrayDoubleMouseHits(TrayIconObject& icon, std::int32_t button);
// Takes the icon out of the area and frees it.
void DestroyTrayIcon(TrayIconObject* icon);

}  // namespace orv::services::tray
