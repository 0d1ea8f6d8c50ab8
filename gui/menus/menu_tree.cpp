// Making and destroying menus and their items, mirrored into the system menus.

#include <new>
#include <string>

#include "gui/menus/menu_item.h"
#include "gui/menus/menu_skin.h"
#include "gui/menus/menu_windows.h"
#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "host/binding/live_records.h"
#include "platform/win/menus/menu.h"
#include "platform/win/menus/menu_bar.h"
#include "services/tray/tray_icon.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Copied into each holder by MakeMenuCore, so a change affects only menus made afterwards.
bool g_creationXP = false;

IntrusiveList<MenuHolder>& MenuList() {
    static IntrusiveList<MenuHolder> list;
    return list;
}

// The number by which the system finds the entry: the GUI ID for a plain item, the submenu handle
// for a popup. It changes whenever an item turns from one into the other, so read it afresh after
// such a turn.
win::UINT Command(const MenuItem* item) { return static_cast<win::UINT>(item->command); }

// Makes the entry owner-drawn in its menu (an XP menu's entries all are).
void MakeOwnerDrawn(win::HMENU menu, win::UINT command) {
    win::MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = win::MIIM_FTYPE;
    // The current type is read first so that adding the owner-draw bit keeps the type bits already
    // there.
    if (!win::GetMenuItemInfo(menu, command, 0, &info)) return;
    info.fType |= win::MFT_OWNERDRAW;
    win::SetMenuItemInfo(menu, command, 0, &info);
}

// A text longer than 255 characters is cut to fit the buffer with its closing zero. If the call
// finds no entry, the zeroed buffer yields an empty text.
std::string EntryText(win::HMENU menu, win::UINT command) {
    char text[256] = {};
    win::GetMenuString(menu, command, text, sizeof text, win::MF_BYCOMMAND);
    return text;
}

// Redraws the menu bar of the window that the item's tree stands for, if any.
void RedrawBarOf(MenuItem* root) {
    MenuHolder* holder = root != nullptr ? root->holder : nullptr;
    if (holder != nullptr && holder->window != nullptr) win::DrawMenuBar(holder->window->GetSafeHwnd());
}

// Turns a plain item into a popup entry leading to a new submenu with the same text; false when
// the system refused (the item stays plain).
bool TurnIntoPopup(MenuItem* item) {
    const win::HMENU owner = GetOwnerHmenu(item);
    if (owner == nullptr) return false;
    const win::HMENU submenu = win::CreatePopupMenu();
    if (submenu == nullptr) return false;
    // The text is read before ModifyMenu replaces the entry, and the item's command is updated
    // only after it succeeds, because until then the old command is what finds the entry.
    const std::string text = EntryText(owner, Command(item));
    if (!win::ModifyMenu(owner, Command(item), win::MF_BYCOMMAND | win::MF_POPUP,
                         reinterpret_cast<win::UINT_PTR>(submenu), text.c_str())) {
        // The submenu is not attached to any menu yet, so nothing else would destroy it.
        win::DestroyMenu(submenu);
        return false;
    }
    item->flags |= kMenuItemPopup;
    item->command = reinterpret_cast<std::uintptr_t>(submenu);
    // ModifyMenu has replaced the entry's type, so the owner-draw bit must be set again, now under
    // the new command.
    if (IsXpMenu(item)) MakeOwnerDrawn(owner, Command(item));
    return true;
}

// Turns a popup entry whose submenu became empty back into a plain command entry with its GUI ID
// and text (the system destroys the empty submenu).
void TurnIntoPlain(MenuItem* item) {
    const win::HMENU owner = GetOwnerHmenu(item);
    if (owner == nullptr) return;
    const std::string text = EntryText(owner, Command(item));
    if (!win::ModifyMenu(owner, Command(item), win::MF_BYCOMMAND | win::MF_STRING,
                         static_cast<win::UINT_PTR>(item->guiId), text.c_str()))
        return;
    item->command = static_cast<std::uintptr_t>(item->guiId);
    item->flags &= static_cast<std::uint16_t>(~kMenuItemPopup);
    // An XP menu's entries stay owner-drawn, the plain one as the popup was.
    if (IsXpMenu(item)) MakeOwnerDrawn(owner, Command(item));
}

// Expects the item tree to be gone already. The window lets go of the menu before it is destroyed,
// and the holder leaves the list before its memory is freed, as the list node lies inside it.
void FreeHolder(MenuHolder* holder) {
    if (holder->window != nullptr) DetachWindowMenu(*holder->window);
    if (holder->menu != nullptr) win::DestroyMenu(holder->menu);
    holder->header.Release();
    UnlinkListNode(MenuList(), &holder->listNode, false);
    delete holder;
}

}  // namespace

void SetMenuCreationXP(bool on) { g_creationXP = on; }

// The number is checked against the live records before it is used as a pointer, so the handle of
// a destroyed item gives null.
MenuItem* MenuItemFromHandle(std::uintptr_t handle) {
    return handle != 0 && host::IsLiveRecord(handle, host::HandleType::MenuItem) ? reinterpret_cast<MenuItem*>(handle)
                                                                                 : nullptr;
}

// Climbs to the topmost item and accepts it only if it is flagged as a root; an item unlinked from
// its parent therefore has no root, no holder and no XP look.
MenuItem* RootOf(MenuItem* item) {
    while (item != nullptr && item->parent != nullptr) item = item->parent;
    return item != nullptr && item->IsRoot() ? item : nullptr;
}

MenuHolder* HolderOf(MenuItem* item) {
    MenuItem* root = RootOf(item);
    return root != nullptr ? root->holder : nullptr;
}

bool IsXpMenu(MenuItem* item) {
    const MenuHolder* holder = HolderOf(item);
    return holder != nullptr && holder->xp;
}

// The system menu in which the item's own entry stands, whereas SubmenuOf gives the one its
// children go into. For an item directly under the root this is the holder's menu; under a popup
// it is that popup's submenu.
win::HMENU GetOwnerHmenu(const MenuItem* item) {
    if (item == nullptr || item->parent == nullptr) return nullptr;
    const MenuItem* parent = item->parent;
    if (parent->IsRoot()) return parent->holder != nullptr ? parent->holder->menu : nullptr;
    return parent->IsPopup() ? reinterpret_cast<win::HMENU>(parent->command) : nullptr;
}

win::HMENU SubmenuOf(const MenuItem* item) {
    if (item == nullptr) return nullptr;
    if (item->IsRoot()) return item->holder != nullptr ? item->holder->menu : nullptr;
    return item->IsPopup() ? reinterpret_cast<win::HMENU>(item->command) : nullptr;
}

MenuItem* MakeMenuCore() {
    auto* holder = new (std::nothrow) MenuHolder;
    if (holder == nullptr) return nullptr;
    auto* root = new (std::nothrow) MenuItem;
    holder->menu = win::CreateMenu();
    // An ID is asked for only when both objects and the menu exist, so an ID of 0 stands for every
    // failure and one branch cleans up. The holder is not in the list yet, so nothing needs
    // unlinking.
    const std::int32_t id = root != nullptr && holder->menu != nullptr ? AllocateGuiId() : 0;
    if (id == 0) {
        delete root;
        if (holder->menu != nullptr) win::DestroyMenu(holder->menu);
        delete holder;
        return nullptr;
    }
    // The root's ID is reserved, not bound: picks never name a root.
    root->flags = kMenuItemRoot;
    root->guiId = id;
    root->holder = holder;
    root->command = reinterpret_cast<std::uintptr_t>(holder);
    holder->root = root;
    holder->xp = g_creationXP;
    AppendListNode(MenuList(), holder->listNode, holder);
    return root;
}

// Creates the item, links it under its parent and appends its entry to the system menu. The item
// is returned even when the system refuses the entry; null means a missing or spacer parent, no
// free ID or no memory.
MenuItem* MakeMenuItemCore(MenuItem* parent, const char* text, bool spacer) {
    if (parent == nullptr || parent->IsSpacer()) return nullptr;
    const std::int32_t id = AllocateGuiId();
    if (id == 0) return nullptr;
    auto* item = new (std::nothrow) MenuItem;
    if (item == nullptr) {
        FreeGuiId(id);
        return nullptr;
    }
    // Linked before the entry is made, because IsXpMenu below climbs through the parent to find
    // the holder.
    item->parent = parent;
    AppendListNode(parent->children, item->siblingNode, item);
    // A plain parent becomes a popup with its first child. This must come before SubmenuOf, which
    // reads the submenu handle that the turn stores in the parent's command.
    if (!parent->IsRoot() && !parent->IsPopup()) TurnIntoPopup(parent);
    const win::HMENU target = SubmenuOf(parent);
    item->flags = static_cast<std::uint16_t>(kMenuItemCreated | (spacer ? kMenuItemSpacer : 0));
    GuiIdEntry* entry = LookupGuiId(id);
    entry->kind = GuiIdKind::MenuItem;
    entry->object = item;
    item->guiId = id;
    item->command = static_cast<std::uintptr_t>(id);
    // A parent that could not become a popup has no submenu: the item then shows in no menu.
    if (target != nullptr && win::AppendMenu(target, spacer ? win::MF_SEPARATOR : win::MF_STRING,
                                             static_cast<win::UINT_PTR>(id), spacer || text == nullptr ? "" : text)) {
        win::MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = win::MIIM_DATA;
        // The painter gets the item back from this pointer, as the draw and measure records carry
        // the entry's item data.
        info.dwItemData = reinterpret_cast<win::ULONG_PTR>(item);
        // A separator has no command to be found by: the entry is the menu's last.
        const win::UINT last = static_cast<win::UINT>(win::GetMenuItemCount(target) - 1);
        win::SetMenuItemInfo(target, last, 1, &info);
        if (IsXpMenu(item)) {
            info.fMask = win::MIIM_FTYPE;
            // Reading the type first keeps the separator bit of a spacer. The mask now names only
            // the type, so the item data set above is not written again.
            win::GetMenuItemInfo(target, last, 1, &info);
            info.fType |= win::MFT_OWNERDRAW;
            win::SetMenuItemInfo(target, last, 1, &info);
        }
    }
    RedrawBarOf(RootOf(item));
    return item;
}

MenuItem* MakeMenuSpacerCore(MenuItem* parent) {
    // Spacers are allowed only below the menu's top level, so a root is refused as parent.
    if (parent == nullptr || parent->IsSpacer() || parent->IsRoot() || parent->parent == nullptr) return nullptr;
    return MakeMenuItemCore(parent, "", true);
}

// Destroys the item and everything below it, depth first: children go while their parent still
// exists, since each removes its entry from the parent's menu and unlinks itself from the parent's
// list.
void KillMenuItemCore(MenuItem* item) {
    if (item == nullptr) return;
    // Taken while the parent links are intact; the redraw near the end runs after the item has
    // been unlinked.
    MenuItem* root = RootOf(item);
    item->header.Release();
    services::tray::DetachMenuFromTrayIcons(item);
    while (item->editUsers.first != nullptr) item->RemoveEditUser(*item->editUsers.first->owner);
    DestroyMenuSkin(*item);
    const win::HMENU owner = GetOwnerHmenu(item);
    if (item->image != nullptr) {
        GetWindowPorts().releaseImage(item->image);
        item->image = nullptr;
        if (owner != nullptr) win::SetMenuItemBitmaps(owner, Command(item), win::MF_BYCOMMAND, nullptr, nullptr);
    }
    // Marks the children as falling with their parent, so that only the item the call began with
    // redraws the bar, not each descendant.
    for (auto* node = item->children.first; node != nullptr; node = node->next) node->owner->flags |= kMenuItemDying;
    while (item->children.first != nullptr) KillMenuItemCore(item->children.first->owner);

    if (MenuItem* parent = item->parent) {
        if (owner != nullptr) {
            // A separator is found by its position: it has no command.
            if (item->IsSpacer()) {
                int position = 0;
                // Counts the siblings before this one: the third child gets position 2. It must
                // still be in the list here, so unlinking comes later.
                for (auto* node = parent->children.first; node != &item->siblingNode; node = node->next) ++position;
                win::RemoveMenu(owner, static_cast<win::UINT>(position), win::MF_BYPOSITION);
            } else {
                // The command is read only now: losing its last child may have turned this item
                // plain, changing the command from the submenu handle to the GUI ID.
                win::RemoveMenu(owner, Command(item), win::MF_BYCOMMAND);
            }
            // The root is left out because its menu is the bar itself and has no entry in another
            // menu to turn plain.
            if (win::GetMenuItemCount(owner) == 0 && !parent->IsRoot()) TurnIntoPlain(parent);
        }
        UnlinkListNode(parent->children, &item->siblingNode, false);
        item->parent = nullptr;
    }
    if (!(item->flags & kMenuItemDying) && !item->IsRoot()) RedrawBarOf(root);
    // For a root, this also takes the bar off its window, destroys the system menu and removes the
    // holder from the list.
    if (item->IsRoot() && item->holder != nullptr) FreeHolder(item->holder);
    FreeGuiId(item->guiId);
    delete item;
}

// The loop ends because killing a root unlinks its holder, so the list's first entry is a new one
// each time.
void FreeAllMenus() {
    while (MenuList().first != nullptr) KillMenuItemCore(MenuList().first->owner->root);
}

// Counts whole menus, one holder each, not their items.
std::size_t MenuCount() {
    std::size_t count = 0;
    for (auto* node = MenuList().first; node != nullptr; node = node->next) ++count;
    return count;
}

}  // namespace orv::gui
