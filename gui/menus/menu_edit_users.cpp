// The edit gadgets that show a menu item's menu on a right click.
#include "gui/menus/menu_item.h"

namespace orv::gui {

void MenuItem::AddEditUser(MenuEditUse& edit) {
    if (edit.menu == this) return;
    if (edit.menu != nullptr) edit.menu->RemoveEditUser(edit);
    AppendListNode(editUsers, edit.node, &edit);
    edit.menu = this;
}

void MenuItem::RemoveEditUser(MenuEditUse& edit) {
    if (edit.menu != this) return;
    UnlinkListNode(editUsers, &edit.node, false);
    edit.menu = nullptr;
}

}  // namespace orv::gui
