/*
 * Reads and changes menu entries mostly in the system menu itself, addressing each by its owner
 * menu and command, so text, enabled state, check mark and check style have no second copy that
 * could drift. The auto-check flag, hit count, callback and held image live in the MenuItem
 * instead. IsEntry and IsSubmenuEntry decide which items a function accepts. RunMenuItemCommand
 * joins both sides when an item is picked: it toggles the mark, counts the hit and then calls the
 * callback.
 */
#include "gui/menus/menu_item_state.h"

#include "gui/menus/menu_item.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "host/app/state/host_state.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

win::UINT Command(const MenuItem& item) { return static_cast<win::UINT>(item.command); }

// An item whose entry can be changed: neither a root nor a separator, with a parent.
bool IsEntry(const MenuItem& item) { return !item.IsRoot() && !item.IsSpacer() && item.parent != nullptr; }

// An entry inside a submenu: one that may carry a check mark.
bool IsSubmenuEntry(const MenuItem& item) { return IsEntry(item) && !item.parent->IsRoot(); }

// A failed query gives 0, which reads like a plain text entry with no radio style.
win::UINT TypeOf(const MenuItem& item) {
    win::MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_FTYPE;
    return win::GetMenuItemInfo(GetOwnerHmenu(&item), Command(item), 0, &info) ? info.fType : 0;
}

// Replaces the whole type, so a caller has to pass along the bits it wants to keep, as
// SetMenuItemCheckStyle does by starting from TypeOf.
void SetType(const MenuItem& item, win::UINT type) {
    win::MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_FTYPE;
    info.fType = type;
    win::SetMenuItemInfo(GetOwnerHmenu(&item), Command(item), 0, &info);
}

}  // namespace

// An empty string means an entry without text, while nullopt means there is no owner menu to ask;
// the text command treats the two differently.
std::optional<std::string> GetMenuItemText(const MenuItem& item) {
    const win::HMENU owner = GetOwnerHmenu(&item);
    if (owner == nullptr) return std::nullopt;
    char text[256] = {};
    win::GetMenuString(owner, Command(item), text, sizeof text, win::MF_BYCOMMAND);
    return std::string(text);
}

void SetMenuItemText(MenuItem& item, const char* text) {
    if (!IsEntry(item)) return;
    const win::HMENU owner = GetOwnerHmenu(&item);
    if (owner == nullptr) return;
    // ModifyMenu rewrites the entry, so the check mark and radio style are read before it and put
    // back after it. If the entry is missing these values mean nothing, but then ModifyMenu fails
    // and they go unused.
    const bool checked = (win::GetMenuState(owner, Command(item), win::MF_BYCOMMAND) & win::MF_CHECKED) != 0;
    const win::UINT radio = TypeOf(item) & win::MFT_RADIOCHECK;
    // A popup entry keeps leading to its submenu, so its command field stays the submenu's handle.
    const win::UINT kind = item.IsPopup() ? win::MF_POPUP : win::MF_STRING;
    if (!win::ModifyMenu(owner, Command(item), win::MF_BYCOMMAND | kind, item.command, text != nullptr ? text : ""))
        return;
    // Owner drawing is added in a separate step because the entry was just rewritten as a text
    // entry, which is where GetMenuItemText finds the label.
    SetType(item, (IsXpMenu(&item) ? win::MFT_OWNERDRAW : 0) | radio);
    win::CheckMenuItem(owner, Command(item), win::MF_BYCOMMAND | (checked ? win::MF_CHECKED : win::MF_UNCHECKED));
    // Only entries directly under the root show in a menu bar. The system doesn't repaint a bar by
    // itself after a change, while submenus are drawn when they open.
    MenuHolder* holder = item.parent->IsRoot() ? item.parent->holder : nullptr;
    if (holder != nullptr && holder->window != nullptr) win::DrawMenuBar(holder->window->GetSafeHwnd());
}

void SetMenuItemImage(MenuItem& item, WinImage* image) {
    // Setting the image already shown stops here, so its one use is neither released nor taken
    // twice.
    if (!IsEntry(item) || image == item.image) return;
    if (item.image != nullptr) GetWindowPorts().releaseImage(item.image);
    item.image = nullptr;
    win::HBITMAP bitmap = image != nullptr ? GetWindowPorts().imageBitmap(image) : nullptr;
    win::SetMenuItemBitmaps(GetOwnerHmenu(&item), Command(item), win::MF_BYCOMMAND, bitmap, bitmap);
    // With no bitmap the call above has removed the old one. No use is taken and item.image stays
    // null, so a later change has nothing to release.
    if (bitmap == nullptr) return;
    GetWindowPorts().holdImage(image);
    item.image = image;
}

bool GetMenuItemActive(const MenuItem& item) {
    if (!IsEntry(item)) return false;
    const win::UINT state = win::GetMenuState(GetOwnerHmenu(&item), Command(item), win::MF_BYCOMMAND);
    // A missing entry reads as not active, and either the grayed or the disabled bit is enough to
    // make one inactive.
    return state != win::kNoMenuItem && !(state & (win::MF_GRAYED | win::MF_DISABLED));
}

void SetMenuItemActive(MenuItem& item, bool on) {
    if (item.IsRoot() || item.IsSpacer()) return;
    win::EnableMenuItem(GetOwnerHmenu(&item), Command(item),
                        win::MF_BYCOMMAND | (on ? win::MF_ENABLED : win::MF_GRAYED));
}

bool GetMenuItemAutoCheck(const MenuItem& item) {
    return IsSubmenuEntry(item) && (item.flags & kMenuItemAutoCheck) != 0;
}

void SetMenuItemAutoCheck(MenuItem& item, bool on) {
    if (!IsSubmenuEntry(item)) return;
    if (on)
        item.flags |= kMenuItemAutoCheck;
    else
        item.flags &= static_cast<std::uint16_t>(~kMenuItemAutoCheck);
}

bool GetMenuItemCheck(const MenuItem& item) {
    if (!IsSubmenuEntry(item)) return false;
    const win::UINT state = win::GetMenuState(GetOwnerHmenu(&item), Command(item), win::MF_BYCOMMAND);
    return state != win::kNoMenuItem && (state & win::MF_CHECKED) != 0;
}

void SetMenuItemCheck(MenuItem& item, bool on) {
    if (!IsSubmenuEntry(item)) return;
    win::CheckMenuItem(GetOwnerHmenu(&item), Command(item),
                       win::MF_BYCOMMAND | (on ? win::MF_CHECKED : win::MF_UNCHECKED));
}

std::int32_t GetMenuItemCheckStyle(const MenuItem& item) {
    return IsSubmenuEntry(item) && (TypeOf(item) & win::MFT_RADIOCHECK) ? 1 : 0;
}

void SetMenuItemCheckStyle(MenuItem& item, std::int32_t style) {
    if (!IsSubmenuEntry(item)) return;
    // Only the radio bit changes, so an owner-drawn entry stays owner-drawn. Style 2 gives a radio
    // dot; 65536 has zero low bits and gives a check mark.
    const win::UINT type = TypeOf(item) & ~win::MFT_RADIOCHECK;
    SetType(item, (style & 0xFFFF) != 0 ? type | win::MFT_RADIOCHECK : type);
}

std::uint16_t TakeMenuItemHits(MenuItem& item) {
    const std::uint16_t hits = item.hits;
    item.hits = 0;
    return hits;
}

// The mark and the count change before the callback runs, so the callback sees the new state.
// Nothing here reads the item after the call, which matters for a callback that kills its own
// item.
void RunMenuItemCommand(MenuItem& item) {
    if (item.flags & kMenuItemAutoCheck) SetMenuItemCheck(item, !GetMenuItemCheck(item));
    ++item.hits;
    // The null test comes first so that TryEnterCallback is not entered without its LeaveCallback.
    // A pick made while another callback runs still toggles and counts, but its callback is
    // skipped, not queued.
    if (item.callback == nullptr || !host::TryEnterCallback()) return;
    item.callback(item.Handle());
    host::LeaveCallback();
}

}  // namespace orv::gui
