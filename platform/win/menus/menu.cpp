/*
 * Keeps menus in one process-wide table keyed by handle and answers lookups, state changes and
 * popup tracking from it. FindMenu resolves a handle and FindEntry an entry; both return pointers
 * into the table, so the state's mutex must stay held while they are used. TrackPopupMenu holds
 * the mutex only in short stretches: it records the request, notifies the owner unlocked, takes a
 * queued or a person's choice, then looks the menu up again before accepting it. A choice for
 * tests must be queued before the tracking call reaches the queue.
 */
#include "platform/win/menus/menu.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/menus/menu_tracking_internal.h"
#include "platform/win/menus/menu_window_internal.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;

using internal::FindEntry;
using internal::FindMenu;
using internal::Menu;
using internal::MenuEntry;
using internal::Menus;
using internal::TheMenus;

namespace internal {

// Built on the first call. The language makes that construction thread-safe, but the contents
// still need the state's mutex.
Menus& TheMenus() {
    static Menus menus;
    return menus;
}

// The pointer leads into the map's own node, so adding other menus does not move it; it dies when
// this menu is erased.
Menu* FindMenu(HMENU handle) {
    auto found = TheMenus().menus.find(handle);
    if (found != TheMenus().menus.end()) return &found->second;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

// A search by position looks at this menu alone and never enters submenus. The result points into
// the items vector, so adding or removing entries there invalidates it. `owner` is written only
// when an entry is found.
MenuEntry* FindEntry(Menu& menu, UINT item, UINT flags, Menu** owner) {
    if (flags & MF_BYPOSITION) {
        if (item >= menu.items.size()) return nullptr;
        if (owner != nullptr) *owner = &menu;
        return &menu.items[item];
    }
    for (MenuEntry& candidate : menu.items) {
        // Standard and appended separators have ID 0, so without the separator test a search for
        // command 0 could return one.
        if (!(candidate.state & MF_SEPARATOR) && candidate.id == item) {
            if (owner != nullptr) *owner = &menu;
            return &candidate;
        }
        if (candidate.submenu == nullptr) continue;
        // A submenu can be destroyed through its own handle while the entry still names it. Such
        // an entry is skipped, and the direct lookup leaves the last error alone, which FindMenu
        // would set.
        auto sub = TheMenus().menus.find(candidate.submenu);
        if (sub == TheMenus().menus.end()) continue;
        // A submenu is searched before the next sibling: with a popup holding 10 and 11 followed
        // by command 12, the search visits the popup, 10, 11, then 12.
        if (MenuEntry* inner = FindEntry(sub->second, item, flags, owner)) return inner;
    }
    return nullptr;
}

void DestroyMenuTree(HMENU handle) {
    auto found = TheMenus().menus.find(handle);
    if (found == TheMenus().menus.end()) return;
    std::vector<HMENU> submenus;
    for (const MenuEntry& entry : found->second.items)
        if (entry.submenu != nullptr) submenus.push_back(entry.submenu);
    // The submenu handles were copied because the entries die here. Erasing before the recursion
    // also ends a cycle: a menu reached a second time is no longer found.
    TheMenus().menus.erase(found);
    for (HMENU submenu : submenus) DestroyMenuTree(submenu);
}

std::vector<MenuEntry> CopyMenuEntries(HMENU handle) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    auto found = TheMenus().menus.find(handle);
    return found != TheMenus().menus.end() ? found->second.items : std::vector<MenuEntry>{};
}

}  // namespace internal

namespace {

Menu StandardSystemMenu() {
    Menu menu;
    menu.systemMenu = true;
    const std::pair<const char*, UINT> items[] = {
        {"&Restore", static_cast<UINT>(SC_RESTORE)},    {"&Move", static_cast<UINT>(SC_MOVE)},
        {"&Size", static_cast<UINT>(SC_SIZE)},          {"Mi&nimize", static_cast<UINT>(SC_MINIMIZE)},
        {"Ma&ximize", static_cast<UINT>(SC_MAXIMIZE)},  {"", 0},
        {"&Close\tAlt+F4", static_cast<UINT>(SC_CLOSE)}};
    for (const auto& [text, id] : items) {
        MenuEntry entry;
        entry.text = text;
        entry.id = id;
        // ID 0 in the table above marks the separator; the other entries keep the default enabled
        // state.
        if (id == 0) entry.state = MF_SEPARATOR;
        menu.items.push_back(entry);
    }
    return menu;
}

}  // namespace

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (internal::FindWindowOrFail(state, hwnd) == nullptr) return nullptr;
    Menus& menus = TheMenus();
    auto found = menus.systemMenus.find(hwnd);
    if (revert) {
        if (found != menus.systemMenus.end()) {
            // The menu goes first because erasing the system menu record invalidates `found`. The
            // old handle then names nothing, and the next call without `revert` builds a fresh
            // menu under a new handle.
            menus.menus.erase(found->second);
            menus.systemMenus.erase(found);
        }
        return nullptr;
    }
    if (found != menus.systemMenus.end()) return found->second;
    auto handle = reinterpret_cast<HMENU>(menus.nextSerial++);
    menus.menus.emplace(handle, StandardSystemMenu());
    menus.systemMenus.emplace(hwnd, handle);
    return handle;
}

int GetMenuItemCount(HMENU handle) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    const Menu* menu = FindMenu(handle);
    return menu != nullptr ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    Menu* menu = FindMenu(handle);
    if (menu == nullptr || position < 0) return kNoMenuItem;
    const MenuEntry* item = FindEntry(*menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr && item->submenu == nullptr ? item->id : kNoMenuItem;
}

UINT EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    Menu* menu = FindMenu(handle);
    // `enable` carries both the way to find the item (MF_BYPOSITION) and its new state.
    MenuEntry* found = menu != nullptr ? FindEntry(*menu, item, enable) : nullptr;
    if (found == nullptr) return kNoMenuItem;
    const UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
    // Only the two enabling bits change. State 0x0009 (checked, grayed) with `enable` 0x0002
    // returns 0x0001 and leaves 0x000A, so the check mark survives.
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    Menu* menu = FindMenu(handle);
    const MenuEntry* found = menu != nullptr ? FindEntry(*menu, item, flags) : nullptr;
    if (found == nullptr) return kNoMenuItem;
    return found->state | found->type | (found->submenu != nullptr ? MF_POPUP : 0);
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    bool systemMenu = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        const Menu* menu = FindMenu(handle);
        // The menu is tested first, so when both handles are bad the last error speaks of the menu
        // or is overwritten by neither test of the owner.
        if (menu == nullptr || internal::FindWindowOrFail(state, owner) == nullptr) return 0;
        systemMenu = menu->systemMenu;
        TheMenus().last = TrackedMenu{handle, POINT{x, y}, owner};
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        // Sent without the mutex, since the owner's handlers may call menu functions that lock it
        // and std::mutex is not recursive.
        SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(0, systemMenu ? 1 : 0));
    }
    UINT chosen = 0;
    // A queued 0 means dismissal, so `chosen` alone could not tell it from an empty queue.
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        Menus& menus = TheMenus();
        // The queue is read after the notices, so a choice queued while the owner handles them
        // still counts.
        if (!menus.choices.empty()) {
            chosen = menus.choices.front();
            menus.choices.pop_front();
            queued = true;
        }
    }
    // A queued choice wins; otherwise a person at the display chooses, if there is one.
    if (!queued && GetDisplayPorts().interactive()) chosen = internal::FollowPopupMenu(handle, POINT{x, y}, owner);
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        Menus& menus = TheMenus();
        // The owner's handling may have destroyed the menu; only an enabled item can be chosen.
        auto found = menus.menus.find(handle);
        const MenuEntry* item =
            found != menus.menus.end() && chosen != 0 ? FindEntry(found->second, chosen, MF_BYCOMMAND) : nullptr;
        // A popup entry answers to its submenu's handle, which is no command, so it is refused
        // like a grayed or disabled item.
        if (item == nullptr || item->submenu != nullptr || (item->state & (MF_GRAYED | MF_DISABLED))) chosen = 0;
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, not sent, so the owner handles the command from its message queue and not inside
    // this call.
    if (chosen != 0 && notify) PostMessage(owner, WM_COMMAND, chosen, 0);
    return 1;
}

void QueueMenuChoice(UINT id) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    // Each tracking call that reaches the queue takes one choice, oldest first: after queuing 5
    // and 0, the first call tries 5 and the second is dismissed.
    TheMenus().choices.push_back(id);
}

void ClearMenuChoices() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheMenus().choices.clear();
}

TrackedMenu LastTrackedMenu() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return TheMenus().last;
}

void ForgetTrackedMenu() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    TheMenus().last = TrackedMenu{};
}

HWND OpenMenuWindow(int level) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    for (const auto& [window, view] : TheMenus().windows)
        if (view.level == level) return window;
    return nullptr;
}

RECT OpenMenuEntryRect(int level, int position) {
    HWND window = OpenMenuWindow(level);
    return window != nullptr ? internal::MenuWindowEntryRect(window, position) : RECT{};
}

int OpenMenuHighlight(int level) {
    HWND window = OpenMenuWindow(level);
    return window != nullptr ? internal::MenuWindowSelection(window) : -1;
}

}  // namespace orv::platform::win
