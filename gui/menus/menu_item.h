#pragma once
// The program's menus: trees of menu items mirrored into system menus. A menu's root item stands
// for the whole menu (its holder's top-level menu); an item under the root is an entry of that
// menu, and an item that gets children becomes a popup entry leading to a submenu of its own.
// Every item takes a GUI ID (kind 1) through which the window procedure finds it when it is picked.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;
struct MenuSkin;
struct WinImage;

// Item flags.
inline constexpr std::uint16_t kMenuItemRoot = 0x01;       // stands for the menu itself
inline constexpr std::uint16_t kMenuItemSpacer = 0x02;     // a separator
inline constexpr std::uint16_t kMenuItemPopup = 0x04;      // has its own submenu
inline constexpr std::uint16_t kMenuItemCreated = 0x08;    // set on every item at creation
inline constexpr std::uint16_t kMenuItemDying = 0x10;      // its parent is being destroyed
inline constexpr std::uint16_t kMenuItemAutoCheck = 0x20;  // a pick toggles the check mark

using MenuItemCallback = void (*)(std::uintptr_t item);

struct MenuHolder;
struct MenuItem;

// An edit gadget's popup-menu field as menu items see it: the item whose menu the edit shows on a
// right click (null for none), and the edit's place in that item's list of edit users.
struct MenuEditUse {
    MenuEditUse() = default;
    MenuEditUse(const MenuEditUse&) = delete;
    MenuEditUse& operator=(const MenuEditUse&) = delete;

    MenuItem* menu = nullptr;
    ListNode<MenuEditUse> node;
};

struct MenuItem {
    MenuItem() = default;
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
    bool IsRoot() const { return (flags & kMenuItemRoot) != 0; }
    bool IsSpacer() const { return (flags & kMenuItemSpacer) != 0; }
    bool IsPopup() const { return (flags & kMenuItemPopup) != 0; }

    // Adds the edit to the users of this item (its field then names the item). RemoveEditUser
    // takes it off the list and leaves its field naming none; an edit of another item's list, or of
    // none, is left as it is.
    void AddEditUser(MenuEditUse& edit);
    void RemoveEditUser(MenuEditUse& edit);

    host::ObjectHeader header{host::HandleType::MenuItem, this};
    std::uint16_t flags = 0;
    // How the owner menu knows the item: its GUI ID, or for a popup entry its submenu's handle;
    // unused for a root (whose holder is `holder`).
    std::uintptr_t command = 0;
    std::int32_t guiId = 0;
    MenuItem* parent = nullptr;
    MenuHolder* holder = nullptr;  // a root's holder
    MenuItemCallback callback = nullptr;
    std::uint16_t hits = 0;
    WinImage* image = nullptr;             // one use held
    MenuSkin* skin = nullptr;              // created on first use
    IntrusiveList<MenuItem> children;      // in menu order
    IntrusiveList<MenuEditUse> editUsers;  // MenuEditUse of the edits that show this item's menu
    ListNode<MenuItem> siblingNode{this};
};

// One per menu: its top-level system menu, the window whose menu bar it is, and its root item.
struct MenuHolder {
    MenuHolder() = default;
    MenuHolder(const MenuHolder&) = delete;
    MenuHolder& operator=(const MenuHolder&) = delete;

    host::ObjectHeader header{host::HandleType::Menu, this};
    bool xp = false;  // made while SetMenuCreationXP was on: every entry is owner-drawn
    CQuonWnd* window = nullptr;
    platform::win::HMENU menu = nullptr;
    MenuItem* root = nullptr;
    ListNode<MenuHolder> listNode{this};
};

// The menu-creation setting that MakeMenu records.
void SetMenuCreationXP(bool on);

// A new menu; its root item, or null when anything failed (all that was made is undone).
MenuItem* MakeMenuCore();
// A new item (or separator) under the parent; null under a separator or when the system refused.
MenuItem* MakeMenuItemCore(MenuItem* parent, const char* text, bool spacer);
// A separator under an item that is neither a root nor a separator and has a parent; else null.
MenuItem* MakeMenuSpacerCore(MenuItem* parent);
// Destroys the item with its subtree and frees it; a root takes its whole menu.
void KillMenuItemCore(MenuItem* item);
// Destroys every menu left (GUI shutdown).
void FreeAllMenus();
// The number of live menus (tests).
std::size_t MenuCount();

// The item a handle names; null for anything that is not a live menu item.
MenuItem* MenuItemFromHandle(std::uintptr_t handle);
// The root of the item's tree, and its holder (null for an item cut from its tree).
MenuItem* RootOf(MenuItem* item);
MenuHolder* HolderOf(MenuItem* item);
// Whether the item's menu was made owner-drawn.
bool IsXpMenu(MenuItem* item);
// The menu that holds the item's entry: its parent's submenu, or the holder's top-level menu when
// the parent is a root; null for a root or an item without parent.
platform::win::HMENU GetOwnerHmenu(const MenuItem* item);
// The item's submenu: a popup entry's menu, or a root's top-level menu; null for anything else.
platform::win::HMENU SubmenuOf(const MenuItem* item);

}  // namespace orv::gui
