// The menu commands: menus, items, their states, the window's menu bar and popup menus. An item
// argument that names no live menu item does nothing and reads 0 (a text command writes no text).
// A switch argument counts by its low byte (256 is off); the check style by its low 16 bits.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "base/engine_memory.h"
#include "gen/commands/menus.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_item_state.h"
#include "gui/menus/menu_windows.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/objects/quon_wnd.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Resolves the handle and runs the call only on a live item, which lets the setters below take a
// reference without testing for null.
template <class Call>
void Change(std::uintptr_t handle, Call&& call) {
    if (MenuItem* item = MenuItemFromHandle(handle)) call(*item);
}

// The result type follows the call's own, and a dead handle yields that type's zero value: 0 for
// the counts, switches and addresses read below.
template <class Call>
auto Read(std::uintptr_t handle, Call&& call) -> decltype(call(std::declval<MenuItem&>())) {
    MenuItem* item = MenuItemFromHandle(handle);
    return item != nullptr ? call(*item) : decltype(call(*item)){};
}

std::uintptr_t HandleOf(const MenuItem* item) { return item != nullptr ? item->Handle() : 0; }

}  // namespace

// Scripts get the root item's handle, not the holder's, so it can serve directly as the parent for
// MakeMenuItem.
std::uintptr_t MakeMenu() { return HandleOf(MakeMenuCore()); }
// The gui:: is needed here: the argument has no gui type to lead the lookup there, so an
// unqualified call would find this function again and recurse.
void SetMenuCreationXP(std::int32_t on) { gui::SetMenuCreationXP(SwitchOn(on)); }

// A parent handle that names no live item reaches the core function as null.
std::uintptr_t MakeMenuItem(std::uintptr_t parent, const char* text, std::int32_t separator) {
    return HandleOf(MakeMenuItemCore(MenuItemFromHandle(parent), text, SwitchOn(separator)));
}
std::uintptr_t MakeMenuSpacer(std::uintptr_t parent) {
    return HandleOf(MakeMenuSpacerCore(MenuItemFromHandle(parent)));
}

// Three outcomes: a dead handle or a root leaves *result untouched, an empty text or a failed
// allocation sets it to null, and other texts give a newly allocated block.
void GetMenuItemText(char** result, std::uintptr_t handle) {
    MenuItem* item = MenuItemFromHandle(handle);
    if (item == nullptr || result == nullptr) return;
    const std::optional<std::string> text = gui::GetMenuItemText(*item);
    if (!text) return;  // a root's text variable stays as it is
    if (text->empty()) {
        *result = nullptr;
        return;
    }
    // The block has 256 bytes however short the text is.
    auto* block = static_cast<char*>(AllocEngineMemory(256));
    if (block == nullptr) {
        *result = nullptr;
        return;
    }
    std::memset(block, 0, 256);
    // Copying at most 255 bytes keeps the last zero from the memset as terminator: a 300-byte text
    // would be cut to 255.
    std::memcpy(block, text->data(), std::min<std::size_t>(text->size(), 255));
    *result = block;
}
void SetMenuItemText(std::uintptr_t item, const char* text) {
    Change(item, [&](MenuItem& i) { gui::SetMenuItemText(i, text); });
}
void SetMenuItemImage(std::uintptr_t item, std::uintptr_t image) {
    Change(item, [&](MenuItem& i) { gui::SetMenuItemImage(i, reinterpret_cast<WinImage*>(image)); });
}
std::int32_t GetMenuItemActive(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return static_cast<std::int32_t>(gui::GetMenuItemActive(i)); });
}
void SetMenuItemActive(std::uintptr_t item, std::int32_t on) {
    Change(item, [&](MenuItem& i) { gui::SetMenuItemActive(i, SwitchOn(on)); });
}
std::int32_t GetMenuItemAutoCheckMode(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return static_cast<std::int32_t>(GetMenuItemAutoCheck(i)); });
}
void SetMenuItemAutoCheckMode(std::uintptr_t item, std::int32_t on) {
    Change(item, [&](MenuItem& i) { SetMenuItemAutoCheck(i, SwitchOn(on)); });
}
std::int32_t GetMenuItemCheck(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return static_cast<std::int32_t>(gui::GetMenuItemCheck(i)); });
}
void SetMenuItemCheck(std::uintptr_t item, std::int32_t on) {
    Change(item, [&](MenuItem& i) { gui::SetMenuItemCheck(i, SwitchOn(on)); });
}
std::int32_t GetMenuItemCheckStyle(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return gui::GetMenuItemCheckStyle(i); });
}
void SetMenuItemCheckStyle(std::uintptr_t item, std::int32_t style) {
    Change(item, [&](MenuItem& i) { gui::SetMenuItemCheckStyle(i, style); });
}
// Reading uses up the count: after three picks the first read gives 3 and the next gives 0.
std::int32_t GetMenuItemHitCount(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return static_cast<std::int32_t>(TakeMenuItemHits(i)); });
}
void KillMenuItem(std::uintptr_t item) { KillMenuItemCore(MenuItemFromHandle(item)); }
// Reads 0 when no callback is set, the same as for a dead handle.
std::uintptr_t GetMenuItemCallback(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return reinterpret_cast<std::uintptr_t>(i.callback); });
}
// Nothing limits this to ordinary entries, so roots and separators store a callback too. A null
// one turns the call off, since RunMenuItemCommand tests for it.
void SetMenuItemCallback(std::uintptr_t item, void* callback) {
    Change(item, [&](MenuItem& i) { i.callback = reinterpret_cast<MenuItemCallback>(callback); });
}
// This is the menu in which the item is an entry, not the submenu it opens.
std::uintptr_t GetMenuItemControlHMENU(std::uintptr_t item) {
    return Read(item, [](MenuItem& i) { return reinterpret_cast<std::uintptr_t>(GetOwnerHmenu(&i)); });
}

// Only the window has to be live; an item handle that names nothing is passed on as null.
void SetWindowMenu(std::uintptr_t window, std::uintptr_t item) {
    if (CQuonWnd* found = WindowFromHandle(window)) SetWindowMenuBar(*found, MenuItemFromHandle(item));
}
// As with the menu bar, a dead window handle ends the command, while a dead item handle reaches
// ShowPopupMenu as null.
void MakeWindowPopupMenu(std::uintptr_t window, std::uintptr_t item, std::int32_t x, std::int32_t y) {
    if (CQuonWnd* found = WindowFromHandle(window)) ShowPopupMenu(*found, MenuItemFromHandle(item), x, y);
}

}  // namespace orv::cmd
