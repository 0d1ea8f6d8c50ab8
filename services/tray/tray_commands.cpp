// The tray icon commands. An icon argument that names no live tray icon does nothing and reads 0.

#include "gen/commands/tray.h"
#include "services/tray/tray_icon.h"

namespace orv::cmd {

using namespace orv::services::tray;

namespace {

template <class Call>
void Change(std::uintptr_t handle, Call&& call) {
    if (TrayIconObject* icon = TrayIconFromHandle(handle)) call(*icon);
}

// The window image or menu item a handle names, passed on to the window layer unchecked.
template <class Record>
Record* Pointer(std::uintptr_t handle) {
    return reinterpret_cast<Record*>(handle);
}

}  // namespace

std::uintptr_t MakeTrayIcon(std::uintptr_t image, const char* tooltip) {
    TrayIconObject* icon = CreateTrayIcon(Pointer<gui::WinImage>(image), tooltip);
    return icon != nullptr ? icon->Handle() : 0;
}
void SetTrayText(std::uintptr_t icon, const char* tooltip) {
    Change(icon, [&](TrayIconObject& i) { ChangeTrayText(i, tooltip); });
}
void SetTrayIcon(std::uintptr_t icon, std::uintptr_t image) {
    Change(icon, [&](TrayIconObject& i) { ChangeTrayIcon(i, Pointer<gui::WinImage>(image)); });
}
void SetTrayMenu(std::uintptr_t icon, std::uintptr_t menu, std::int32_t button) {
    Change(icon, [&](TrayIconObject& i) { AttachTrayMenu(i, Pointer<gui::MenuItem>(menu), button); });
}
std::int32_t TrayMouseHit(std::uintptr_t icon, std::int32_t button) {
    TrayIconObject* found = TrayIconFromHandle(icon);
    return found != nullptr ? TakeTrayMouseHits(*found, button) : 0;
}
std::int32_t TrayDoubleMouseHit(std::uintptr_t icon, std::int32_t button) {
    TrayIconObject* found = TrayIconFromHandle(icon);
    return found != nullptr ? TakeTrayDoubleMouseHits(*found, button) : 0;
}
void KillTrayIcon(std::uintptr_t icon) { DestroyTrayIcon(TrayIconFromHandle(icon)); }

}  // namespace orv::cmd
