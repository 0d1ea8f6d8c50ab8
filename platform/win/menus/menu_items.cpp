// The program's menus: creation, entries and their states.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::FindEntry;
using internal::FindMenu;
using internal::Menu;
using internal::MenuEntry;
using internal::TheMenus;

namespace {

// The window system's own mutex, so that a menu cannot vanish while SetMenu or TrackPopupMenu
// checks it under the same lock.
std::mutex& Mutex() { return internal::TheState().mutex; }

HMENU NewMenu() {
    std::lock_guard<std::mutex> lock(Mutex());
    // System menus draw from the same counter, so their handles never equal one made here.
    auto handle = reinterpret_cast<HMENU>(TheMenus().nextSerial++);
    TheMenus().menus.emplace(handle, Menu{});
    return handle;
}

// The entry AppendMenu and ModifyMenu make from their flags; false for a popup entry whose submenu
// is no menu.
bool MakeEntry(UINT flags, UINT_PTR idOrSubmenu, const char* text, MenuEntry* entry) {
    // The item data and check-mark bitmaps are not touched here, which is how ModifyMenu keeps
    // them. Flags other than these three leave no trace in the state.
    entry->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // MF_OWNERDRAW and MFT_OWNERDRAW share one value, so the bit is stored as it is. The radio
    // style is cleared, as it cannot be given through these flags.
    entry->type = flags & MF_OWNERDRAW;
    entry->submenu = nullptr;
    if (flags & MF_SEPARATOR) {
        entry->state |= MF_SEPARATOR;
        entry->id = 0;
        entry->text.clear();
        return true;
    }
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    entry->text = text != nullptr ? text : "";
    if (flags & MF_POPUP) {
        auto submenu = reinterpret_cast<HMENU>(idOrSubmenu);
        // By now the entry is partly rewritten, so callers pass a local one and drop it on
        // failure. They also set the last error, which this count does not.
        if (TheMenus().menus.count(submenu) == 0) return false;
        entry->submenu = submenu;
    }
    // A popup entry gets its submenu's handle as ID: the first handle handed out, 0x10001, gives
    // ID 65537, above the 16-bit commands.
    entry->id = static_cast<UINT>(idOrSubmenu);
    return true;
}

// Needs the mutex held, and the pointer must not outlive that lock. A bad handle sets the last
// error; a missing entry does not.
MenuEntry* Entry(HMENU handle, UINT item, UINT flags, Menu** owner = nullptr) {
    Menu* menu = FindMenu(handle);
    return menu != nullptr ? FindEntry(*menu, item, flags, owner) : nullptr;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> lock(Mutex());
    // DestroyMenuTree ignores unknown handles silently, so this check supplies both the 0 result
    // and the last error.
    if (FindMenu(menu) == nullptr) return 0;
    internal::DestroyMenuTree(menu);
    return 1;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> lock(Mutex());
    // Counted directly, since FindMenu would set the last error for a question that may rightly be
    // answered no.
    return TheMenus().menus.count(menu) != 0 ? 1 : 0;
}

BOOL AppendMenu(HMENU handle, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
    std::lock_guard<std::mutex> lock(Mutex());
    Menu* menu = FindMenu(handle);
    if (menu == nullptr) return 0;
    MenuEntry entry;
    if (!MakeEntry(flags, idOrSubmenu, text, &entry)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return 0;
    }
    // May reallocate the items, which ends the life of entry pointers into this menu.
    menu->items.push_back(entry);
    return 1;
}

BOOL ModifyMenu(HMENU handle, UINT item, UINT flags, UINT_PTR idOrSubmenu, const char* text) {
    std::lock_guard<std::mutex> lock(Mutex());
    MenuEntry* entry = Entry(handle, item, flags);
    if (entry == nullptr) return 0;
    // The change is prepared on a copy, so a bad submenu handle leaves the menu as it was.
    MenuEntry changed = *entry;
    if (!MakeEntry(flags & ~MF_BYPOSITION, idOrSubmenu, text, &changed)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return 0;
    }
    // Remembered before the assignment overwrites it. The old submenu is destroyed only once the
    // entry no longer names it, and stays when the new entry leads to the same one.
    const HMENU old = entry->submenu;
    *entry = changed;
    if (old != nullptr && old != changed.submenu) internal::DestroyMenuTree(old);
    return 1;
}

BOOL RemoveMenu(HMENU handle, UINT item, UINT flags) {
    std::lock_guard<std::mutex> lock(Mutex());
    Menu* owner = nullptr;
    // A search by command may find the entry in a submenu, so `owner` tells which vector to erase
    // from.
    MenuEntry* entry = Entry(handle, item, flags, &owner);
    if (entry == nullptr) return 0;
    // The distance from the vector's start is the index: the third entry gives 2. Later entries
    // move down one position.
    owner->items.erase(owner->items.begin() + (entry - owner->items.data()));
    return 1;
}

int GetMenuString(HMENU handle, UINT item, char* text, int max, UINT flags) {
    std::lock_guard<std::mutex> lock(Mutex());
    const MenuEntry* entry = Entry(handle, item, flags);
    if (entry == nullptr) return 0;
    // Without a buffer the full length is returned, so a caller can ask first and allocate length
    // + 1.
    if (text == nullptr || max <= 0) return static_cast<int>(entry->text.size());
    // One byte is kept for the zero: "Paste" with max 4 copies min(5, 3) = 3 characters, "Pas",
    // and returns 3.
    const std::size_t length = std::min(entry->text.size(), static_cast<std::size_t>(max - 1));
    std::memcpy(text, entry->text.data(), length);
    text[length] = '\0';
    return static_cast<int>(length);
}

UINT CheckMenuItem(HMENU handle, UINT item, UINT check) {
    std::lock_guard<std::mutex> lock(Mutex());
    // `check` also says how to find the entry: 0x0408 checks the one at position `item`.
    MenuEntry* entry = Entry(handle, item, check);
    if (entry == nullptr) return kNoMenuItem;
    const UINT previous = entry->state & MF_CHECKED;
    entry->state = (entry->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL GetMenuItemInfo(HMENU handle, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    if (info == nullptr) return 0;
    std::lock_guard<std::mutex> lock(Mutex());
    const MenuEntry* entry = Entry(handle, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (entry == nullptr) return 0;
    // Fields that the mask does not name keep what the caller had in them.
    if (info->fMask & MIIM_STATE) info->fState = entry->state & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID) info->wID = entry->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = entry->submenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry->checked;
        info->hbmpUnchecked = entry->unchecked;
    }
    // The separator flag is kept in the entry's state but reported as a type; both names have the
    // value 0x0800.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = entry->type | (entry->state & MF_SEPARATOR);
    // `cch` is the buffer size going in and the copied length coming out: "Quit" with 3 yields
    // "Qu" and 2. The test for 0 keeps the unsigned cch - 1 from wrapping to a huge length.
    if ((info->fMask & MIIM_TYPE) && info->dwTypeData != nullptr && info->cch > 0) {
        const std::size_t length = std::min<std::size_t>(entry->text.size(), info->cch - 1);
        std::memcpy(info->dwTypeData, entry->text.data(), length);
        info->dwTypeData[length] = '\0';
        info->cch = static_cast<UINT>(length);
    }
    if (info->fMask & MIIM_DATA) info->dwItemData = entry->data;
    return 1;
}

BOOL SetMenuItemInfo(HMENU handle, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    if (info == nullptr) return 0;
    std::lock_guard<std::mutex> lock(Mutex());
    MenuEntry* entry = Entry(handle, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (entry == nullptr) return 0;
    if (info->fMask & MIIM_STATE)
        entry->state = (entry->state & MF_SEPARATOR) | (info->fState & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    // Later searches by command use the new ID; the submenu link is unaffected.
    if (info->fMask & MIIM_ID) entry->id = info->wID;
    if (info->fMask & MIIM_CHECKMARKS) {
        entry->checked = info->hbmpChecked;
        entry->unchecked = info->hbmpUnchecked;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) {
        // Other type bits are dropped, and the separator bit goes back into the state, the reverse
        // of what GetMenuItemInfo reports.
        entry->type = info->fType & (MFT_OWNERDRAW | MFT_RADIOCHECK);
        entry->state = (entry->state & ~MF_SEPARATOR) | (info->fType & MFT_SEPARATOR);
        // MIIM_TYPE with a plain string type sets the text too.
        if ((info->fMask & MIIM_TYPE) && !(info->fType & (MFT_OWNERDRAW | MFT_SEPARATOR)) &&
            info->dwTypeData != nullptr)
            entry->text = info->dwTypeData;
    }
    if (info->fMask & MIIM_DATA) entry->data = info->dwItemData;
    return 1;
}

BOOL SetMenuItemBitmaps(HMENU handle, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    std::lock_guard<std::mutex> lock(Mutex());
    MenuEntry* entry = Entry(handle, item, flags);
    if (entry == nullptr) return 0;
    entry->unchecked = unchecked;
    entry->checked = checked;
    return 1;
}

HMENU GetSubMenu(HMENU handle, int position) {
    // Rejected before the cast, which would turn -1 into a huge position.
    if (position < 0) return nullptr;
    std::lock_guard<std::mutex> lock(Mutex());
    const MenuEntry* entry = Entry(handle, static_cast<UINT>(position), MF_BYPOSITION);
    return entry != nullptr ? entry->submenu : nullptr;
}

}  // namespace orv::platform::win
