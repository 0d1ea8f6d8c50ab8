// The edit commands of the popup menu and the text search.
#include "gen/commands/gadget_edit.h"
#include "gui/gadgets/edit/edit_search.h"
#include "gui/gadgets/edit/quon_edit.h"
#include "gui/menus/menu_item.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// The edit shows the item's menu on a right click from now on; null: none.
void UsePopupMenu(CQuonEdit& edit, MenuItem* item) {
    if (item == edit.popupMenu.menu) return;
    if (edit.popupMenu.menu != nullptr) edit.popupMenu.menu->RemoveEditUser(edit.popupMenu);
    if (item != nullptr) item->AddEditUser(edit.popupMenu);
}

}  // namespace

void SetEditPopupMenu(std::uintptr_t window, std::uintptr_t item) {
    if (CQuonEdit* edit = GetEditGadget(window)) UsePopupMenu(*edit, reinterpret_cast<MenuItem*>(item));
}
void RestoreEditPopupMenu(std::uintptr_t window) {
    if (CQuonEdit* edit = GetEditGadget(window)) UsePopupMenu(*edit, SharedEditPopupMenuCell());
}
std::int32_t SearchEditText(std::uintptr_t window, const char* text, std::int32_t start, std::int32_t flags) {
    return FindTextInEdit(window, text, start, flags);
}

}  // namespace orv::cmd
