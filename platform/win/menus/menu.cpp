#include "platform/win/menus/menu.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/input/input_messages.h"
#include "platform/win/internal/window_state.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/system/last_error.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;

namespace {

struct MenuItem {
    std::string text;
    UINT id = 0;
    UINT state = MF_ENABLED;  // MF_GRAYED, MF_DISABLED, MF_SEPARATOR
};

struct Menu {
    std::vector<MenuItem> items;
    bool systemMenu = false;
};

// Every menu and every window's system menu, guarded by the window system's mutex.
struct Menus {
    std::unordered_map<HMENU, Menu> menus;
    std::unordered_map<HWND, HMENU> systemMenus;
    std::uintptr_t nextSerial = 1;
    std::deque<UINT> choices;
    TrackedMenu last;
};

Menus& TheMenus() {
    static Menus menus;
    return menus;
}

Menu StandardSystemMenu() {
    Menu menu;
    menu.systemMenu = true;
    menu.items = {{"&Restore", static_cast<UINT>(SC_RESTORE)},   {"&Move", static_cast<UINT>(SC_MOVE)},
                  {"&Size", static_cast<UINT>(SC_SIZE)},         {"Mi&nimize", static_cast<UINT>(SC_MINIMIZE)},
                  {"Ma&ximize", static_cast<UINT>(SC_MAXIMIZE)}, {"", 0, MF_SEPARATOR},
                  {"&Close\tAlt+F4", static_cast<UINT>(SC_CLOSE)}};
    return menu;
}

Menu* FindMenu(HMENU handle) {
    auto found = TheMenus().menus.find(handle);
    if (found != TheMenus().menus.end()) return &found->second;
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

MenuItem* FindItem(Menu& menu, UINT item, UINT flags) {
    if (flags & MF_BYPOSITION) return item < menu.items.size() ? &menu.items[item] : nullptr;
    for (MenuItem& candidate : menu.items)
        if (!(candidate.state & MF_SEPARATOR) && candidate.id == item) return &candidate;
    return nullptr;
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
    const MenuItem* item = FindItem(*menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr ? item->id : kNoMenuItem;
}

UINT EnableMenuItem(HMENU handle, UINT item, UINT enable) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    Menu* menu = FindMenu(handle);
    MenuItem* found = menu != nullptr ? FindItem(*menu, item, enable) : nullptr;
    if (found == nullptr) return kNoMenuItem;
    const UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
    found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    Menu* menu = FindMenu(handle);
    const MenuItem* found = menu != nullptr ? FindItem(*menu, item, flags) : nullptr;
    return found != nullptr ? found->state : kNoMenuItem;
}

BOOL TrackPopupMenu(HMENU handle, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    bool systemMenu = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        const Menu* menu = FindMenu(handle);
        if (menu == nullptr || internal::FindWindowOrFail(state, owner) == nullptr) return 0;
        systemMenu = menu->systemMenu;
        TheMenus().last = TrackedMenu{handle, POINT{x, y}, owner};
    }
    const bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(0, systemMenu ? 1 : 0));
    }
    UINT chosen = 0;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        Menus& menus = TheMenus();
        if (!menus.choices.empty()) {
            chosen = menus.choices.front();
            menus.choices.pop_front();
        }
        // The owner's handling may have destroyed the menu; only an enabled item can be chosen.
        auto found = menus.menus.find(handle);
        const MenuItem* item = found != menus.menus.end() && chosen != 0 ? FindItem(found->second, chosen, MF_BYCOMMAND)
                                                                        : nullptr;
        if (item == nullptr || (item->state & (MF_GRAYED | MF_DISABLED))) chosen = 0;
    }
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen != 0 && notify) PostMessage(owner, WM_COMMAND, chosen, 0);
    return 1;
}

void QueueMenuChoice(UINT id) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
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

}  // namespace orv::platform::win
