/*
 * Keeps the tray icons in one list and passes their state to the shell. Creating an icon links it,
 * gives it an id and a callback message derived from that id, and adds it to the shell; later
 * changes edit its stored notify data and send that again. Mouse messages come back through
 * OnTrayMessage, which finds the icon by its callback message, may open its menu and counts the
 * press until a Take call collects it. The icon holds its image from creation until replacement or
 * destruction.
 */
#include "services/tray/tray_icon.h"

#include <cstring>
#include <new>

#include "host/app/state/host_state.h"
#include "host/binding/live_records.h"
#include "platform/mfc/wnd.h"
#include "platform/win/input/cursor.h"
#include "platform/win/windows/window_activation.h"
#include "services/tray/tray_ports.h"

namespace orv::services::tray {

namespace shell = platform::shell;
namespace win = platform::win;

namespace {

IntrusiveList<TrayIconObject>& TrayList() {
    static IntrusiveList<TrayIconObject> list;
    return list;
}

// Raised before use, so the first icon after a reset gets id 1.
std::int32_t g_lastId = 0;

// Mouse messages as the shell reports them.
constexpr std::uint32_t kLeftDown = 513, kLeftDouble = 515, kRightDown = 516, kRightDouble = 518;
constexpr std::uint32_t kMiddleDown = 519, kMiddleDouble = 521;

win::HWND MainWindowHandle() {
    platform::mfc::CWnd* main = host::Host().mainWindow;
    return main != nullptr ? main->GetSafeHwnd() : nullptr;
}

// The field is zeroed first because strncpy writes no terminator when the tooltip has
// kTrayTipLength characters or more. A null tooltip leaves the tip empty.
void PutTip(TrayIconObject& icon, const char* tooltip) {
    char* tip = icon.notifyData.szTip;
    std::memset(tip, 0, shell::kNotifyTipSize);
    if (tooltip != nullptr) std::strncpy(tip, tooltip, kTrayTipLength);
}

// A double-click message raises only the double count, not the press count.
void Count(TrayIconObject& icon, std::uint32_t mouse) {
    switch (mouse) {
        case kLeftDown:
            ++icon.pressCounts[0];
            break;
        case kRightDown:
            ++icon.pressCounts[1];
            break;
        case kMiddleDown:
            ++icon.pressCounts[2];
            break;
        case kLeftDouble:
            ++icon.doubleCounts[0];
            break;
        case kRightDouble:
            ++icon.doubleCounts[1];
            break;
        case kMiddleDouble:
            ++icon.doubleCounts[2];
            break;
        default:
            break;
    }
}

// Reading a counter resets it, so each press is reported once. Only the low 16 bits of button
// count: -1 becomes 65535 and gives 0, while 65536 reads the left button.
std::uint16_t Take(std::uint16_t* counters, std::int32_t button) {
    const auto index = static_cast<std::uint16_t>(button & 0xFFFF);
    if (index > 2) return 0;
    const std::uint16_t count = counters[index];
    counters[index] = 0;
    return count;
}

}  // namespace

void InitTrayIcons() { g_lastId = 0; }

// The handle is the object's address, so it is checked against the live records before it is used
// as a pointer.
TrayIconObject* TrayIconFromHandle(std::uintptr_t handle) {
    return handle != 0 && host::IsLiveRecord(handle, host::HandleType::Tray) ? reinterpret_cast<TrayIconObject*>(handle)
                                                                             : nullptr;
}

TrayIconObject* CreateTrayIcon(gui::WinImage* image, const char* tooltip) {
    if (image == nullptr) return nullptr;
    auto* icon = new (std::nothrow) TrayIconObject;
    if (icon == nullptr) return nullptr;
    AppendListNode(TrayList(), icon->trayListNode, icon);
    icon->image = image;
    icon->id = ++g_lastId;
    shell::NOTIFYICONDATA& data = icon->notifyData;
    data.cbSize = sizeof data;
    data.hWnd = MainWindowHandle();
    data.uID = static_cast<win::UINT>(icon->id);
    data.uFlags = shell::NIF_MESSAGE | shell::NIF_ICON | shell::NIF_TIP;
    // A message number per icon lets OnTrayMessage tell icons apart: id 3 listens on
    // kTrayMessageBase + 3.
    data.uCallbackMessage = kTrayMessageBase + static_cast<std::uint32_t>(icon->id);
    data.hIcon = GetTrayPorts().imageIcon(image);
    PutTip(*icon, tooltip);
    shell::Shell_NotifyIcon(shell::NIM_ADD, &data);
    GetTrayPorts().holdImage(image);
    return icon;
}

void ChangeTrayText(TrayIconObject& icon, const char* tooltip) {
    PutTip(icon, tooltip);
    shell::Shell_NotifyIcon(shell::NIM_MODIFY, &icon.notifyData);
}

void ChangeTrayIcon(TrayIconObject& icon, gui::WinImage* image) {
    if (image == nullptr || image == icon.image) return;
    const TrayPorts& ports = GetTrayPorts();
    ports.holdImage(image);
    if (icon.image != nullptr) ports.releaseImage(icon.image);
    icon.image = image;
    win::HICON form = ports.imageIcon(image);
    // Without an icon form the shell keeps showing the old picture, although the new image is
    // already the one held.
    if (form == nullptr) return;
    icon.notifyData.hIcon = form;
    shell::Shell_NotifyIcon(shell::NIM_MODIFY, &icon.notifyData);
}

void AttachTrayMenu(TrayIconObject& icon, gui::MenuItem* menu, std::int32_t button) {
    icon.menu = menu;
    const auto low = static_cast<std::uint16_t>(button & 0xFFFF);
    // Values from 4 up fall back to 0, the left button.
    icon.menuButton = low < 4 ? low : 0;
}

std::uint16_t TakeTrayMouseHits(TrayIconObject& icon, std::int32_t button) { return Take(icon.pressCounts, button); }
std::uint16_t TakeTrayDoubleMouseHits(TrayIconObject& icon, std::int32_t button) {
    return Take(icon.doubleCounts, button);
}

// The shell reads notifyData for the removal, so the object is deleted last.
void DestroyTrayIcon(TrayIconObject* icon) {
    if (icon == nullptr) return;
    icon->header.Release();
    UnlinkListNode(TrayList(), &icon->trayListNode, false);
    icon->menu = nullptr;
    if (icon->image != nullptr) GetTrayPorts().releaseImage(icon->image);
    shell::Shell_NotifyIcon(shell::NIM_DELETE, &icon->notifyData);
    delete icon;
}

// Each destroy unlinks the first node, which is what ends this loop.
void KillAllTrayIcons() {
    while (TrayList().first != nullptr) DestroyTrayIcon(TrayList().first->owner);
}

// Clears the menu from every icon that uses it, so a later click no longer reaches that pointer.
void DetachMenuFromTrayIcons(gui::MenuItem* menu) {
    for (auto* node = TrayList().first; node != nullptr; node = node->next) {
        auto* icon = node->owner;
        if (icon->menu == menu) icon->menu = nullptr;
    }
}

void OnTrayMessage(std::uintptr_t window, std::uint32_t message, std::uintptr_t, std::intptr_t lParam) {
    const auto mouse = static_cast<std::uint32_t>(lParam & 0xFFFF);
    // The menu's popup may run a callback that kills icons: the walk takes each next node first.
    for (auto* node = TrayList().first; node != nullptr;) {
        auto* icon = node->owner;
        node = node->next;
        if (icon->notifyData.uCallbackMessage != message) continue;
        // Button-down messages lie 3 apart: menuButton 1 gives 513 + 3 = 516, the right press. A
        // value of 3 gives 522, which matches none of the presses above.
        if (mouse == kLeftDown + 3u * icon->menuButton && icon->menu != nullptr) {
            win::POINT cursor{};
            win::GetCursorPos(&cursor);
            // Windows closes a tray popup on a click elsewhere only if its owner window is in the
            // foreground.
            win::SetForegroundWindow(icon->notifyData.hWnd);
            GetTrayPorts().showMenuPopup(window, icon->menu, cursor.x, cursor.y);
        }
        // Counting follows the popup call, so a press that opened the menu is counted as well.
        if (host::IsLiveRecord(icon->Handle(), host::HandleType::Tray)) Count(*icon, mouse);
    }
}

}  // namespace orv::services::tray
