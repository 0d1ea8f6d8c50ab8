// The tree commands. A window that hosts no tree gadget, and an item handle that names none of the
// tree's items (removed, of another tree, or null), change nothing and read 0 (a text command
// writes no text).
#include <string>

#include "gen/commands/gadget_tree.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/tree/quon_tree.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// Null for a window that hosts no tree, so each command below tests the result before touching the
// tree or its items.
CQuonTree* TreeOf(std::uintptr_t handle) { return HostedGadget<CQuonTree>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

// Runs `change` on the tree's item the handle names, if any.
template <class Change>
void ChangeItem(std::uintptr_t tree, std::uintptr_t item, Change change) {
    // Both lookups must succeed before the change runs, so the callables passed here take
    // references and need no null checks of their own. A failed lookup gives the caller no sign.
    if (CQuonTree* t = TreeOf(tree))
        if (TreeItem* i = t->ItemFromHandle(item)) change(*t, *i);
}

// What `read` gives for the tree's item the handle names; 0 for none.
template <class Read>
auto ReadItem(std::uintptr_t tree, std::uintptr_t item, Read read)
    -> decltype(read(std::declval<CQuonTree&>(), std::declval<TreeItem&>())) {
    // The result type is whatever the callable returns, so one helper serves handles, counts and
    // switches alike.
    CQuonTree* t = TreeOf(tree);
    TreeItem* i = t != nullptr ? t->ItemFromHandle(item) : nullptr;
    // Empty braces value-initialise that type, which is 0 for the integers read here. A caller
    // can't tell this 0 from an item whose real value is 0.
    if (i == nullptr) return {};
    return read(*t, *i);
}

// Overload for item records beside the one for windows. Both turn null into handle 0, so a lookup
// that found nothing can be passed straight in.
std::uintptr_t HandleOf(const TreeItem* item) { return item != nullptr ? item->Handle() : 0; }

}  // namespace

std::uintptr_t MakeTreeWindowEx(void* record) {
    return HandleOf(CreateTreeGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::uintptr_t MakeTreeWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateTreeGadgetSized(width, height, parent, style));
}

void SetTreeActive(std::uintptr_t tree, std::int32_t active) {
    // The switch acts on the tree control's own window, not on the host window that the handle
    // names.
    if (CQuonTree* t = TreeOf(tree)) win::EnableWindow(t->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetTreeActive(std::uintptr_t tree) {
    CQuonTree* t = TreeOf(tree);
    // Asked of Windows each time, since the gadget keeps no copy of the enabled state.
    return t != nullptr ? SwitchResult(win::IsWindowEnabled(t->GetSafeHwnd()) != 0) : 0;
}

std::uintptr_t MakeTreeItem(std::uintptr_t tree, const char* text, std::uintptr_t parent) {
    CQuonTree* t = TreeOf(tree);
    if (t == nullptr) return 0;
    TreeItem* owner = nullptr;
    // Parent 0 asks for a top-level item. A nonzero parent that names no item ends the command
    // with 0, so a stale parent handle never makes its child appear at the top level. The
    // assignment inside the condition runs only for a nonzero parent.
    if (parent != 0 && (owner = t->ItemFromHandle(parent)) == nullptr) return 0;
    // Also 0 when the control refuses the insertion, because MakeItem then returns null.
    return HandleOf(t->MakeItem(text, owner));
}
void KillTreeItem(std::uintptr_t tree, std::uintptr_t item) {
    // The descendants go as well, so after this call their handles name nothing, just like the
    // handle given.
    ChangeItem(tree, item, [](CQuonTree& t, TreeItem& i) { t.KillItem(&i); });
}
void KillAllTreeItems(std::uintptr_t tree) {
    if (CQuonTree* t = TreeOf(tree)) t->KillAllItems();
}

void SetSelectedTreeItem(std::uintptr_t tree, std::uintptr_t item) {
    ChangeItem(tree, item, [](CQuonTree& t, TreeItem& i) {
        // Selecting needs the control's item, but the images are applied either way from the
        // record's slots.
        if (i.treeItem != nullptr) t.SelectItem(i.treeItem);
        t.ApplyItemImages(&i);
    });
}
std::uintptr_t GetSelectedTreeItem(std::uintptr_t tree) {
    CQuonTree* t = TreeOf(tree);
    // ItemOf gives null when nothing is selected and also for the placeholder, so a tree showing
    // only "(empty)" reads 0 here even while that line is selected.
    return t != nullptr ? HandleOf(t->ItemOf(t->GetSelectedItem())) : 0;
}

void ExpandTreeItem(std::uintptr_t tree, std::uintptr_t item) {
    // The three commands differ only in the action code. They go through the gadget's ExpandItem
    // rather than the control's own call, because the item's images depend on whether it is
    // expanded.
    ChangeItem(tree, item, [](CQuonTree& t, TreeItem& i) { t.ExpandItem(&i, win::TVE_EXPAND); });
}
void CollapseTreeItem(std::uintptr_t tree, std::uintptr_t item) {
    ChangeItem(tree, item, [](CQuonTree& t, TreeItem& i) { t.ExpandItem(&i, win::TVE_COLLAPSE); });
}
void ToggleTreeItem(std::uintptr_t tree, std::uintptr_t item) {
    ChangeItem(tree, item, [](CQuonTree& t, TreeItem& i) { t.ExpandItem(&i, win::TVE_TOGGLE); });
}
std::int32_t IsTreeItemExpanded(std::uintptr_t tree, std::uintptr_t item) {
    return ReadItem(tree, item, [](CQuonTree& t, TreeItem& i) {
        // TVIS_EXPANDED serves as the mask, so the other state bits can't make the test true.
        return SwitchResult(i.treeItem != nullptr && (t.GetItemState(i.treeItem, win::TVIS_EXPANDED) != 0));
    });
}

void SetTreeItemData(std::uintptr_t tree, std::uintptr_t item, std::int32_t value) {
    ChangeItem(tree, item, [&](CQuonTree&, TreeItem& i) { i.data = value; });
}
std::int32_t GetTreeItemData(std::uintptr_t tree, std::uintptr_t item) {
    return ReadItem(tree, item, [](CQuonTree&, TreeItem& i) { return i.data; });
}
void SetTreeItemName(std::uintptr_t tree, std::uintptr_t item, const char* text) {
    // Changes only the record's name. The text shown in the control is separate and is set by
    // SetTreeItemText. Null is stored as an empty name, since a std::string can't be built from a
    // null pointer.
    ChangeItem(tree, item, [&](CQuonTree&, TreeItem& i) { i.name = text != nullptr ? text : ""; });
}
void GetTreeItemName(char** result, std::uintptr_t tree, std::uintptr_t item) {
    if (result == nullptr) return;
    // When no item is found the callable doesn't run, and the caller's pointer keeps its earlier
    // value.
    ChangeItem(tree, item, [&](CQuonTree&, TreeItem& i) { GiveGadgetText(result, i.name); });
}
void SetTreeItemText(std::uintptr_t tree, std::uintptr_t item, const char* text) {
    ChangeItem(tree, item, [&](CQuonTree& t, TreeItem& i) {
        // This text lives in the control alone, and the record's name stays as it was.
        if (i.treeItem != nullptr) t.SetItemText(i.treeItem, text != nullptr ? text : "");
    });
}
void GetTreeItemText(char** result, std::uintptr_t tree, std::uintptr_t item) {
    if (result == nullptr) return;
    ChangeItem(tree, item, [&](CQuonTree& t, TreeItem& i) {
        *result = nullptr;
        // Reached with the result already null, so an item without a control item yields a null
        // text and not a leftover pointer.
        if (i.treeItem != nullptr) GiveGadgetText(result, t.GetItemText(i.treeItem));
    });
}

void SetTreeTextColor(std::uintptr_t tree, std::int32_t colour) {
    // A COLORREF holds red in the lowest byte, then green, then blue: 255 is pure red and 0xFF0000
    // is pure blue.
    if (CQuonTree* t = TreeOf(tree)) t->SetTextColor(static_cast<win::COLORREF>(colour));
}
std::int32_t GetTreeTextColor(std::uintptr_t tree) {
    CQuonTree* t = TreeOf(tree);
    // The control answers -1 while it uses the system text colour, and the cast keeps that as -1.
    // A 0 can mean black as well as no tree.
    return t != nullptr ? static_cast<std::int32_t>(t->GetTextColor()) : 0;
}
void SetTreeHeightOfItems(std::uintptr_t tree, std::int32_t height) {
    // Only the low 16 bits count and are read as signed: 65552 (0x10010) becomes 16. -1 is masked
    // to 65535 and becomes -1 again, the value with which a tree view returns to its default
    // height.
    if (CQuonTree* t = TreeOf(tree)) t->SetItemHeight(static_cast<short>(height & 0xFFFF));
}

void SetTreeItemNormalImage(std::uintptr_t tree, std::uintptr_t item, std::uintptr_t image) {
    ChangeItem(tree, item, [&](CQuonTree& t, TreeItem& i) {
        // The member pointer tells SetItemImage which of the three slots to fill, so one routine
        // handles the use counts for all of them. A null image empties the slot.
        t.SetItemImage(&i, &TreeItem::normalImage, WinImageFromHandle(image));
    });
}
void SetTreeItemSelectImage(std::uintptr_t tree, std::uintptr_t item, std::uintptr_t image) {
    ChangeItem(tree, item, [&](CQuonTree& t, TreeItem& i) {
        t.SetItemImage(&i, &TreeItem::selectImage, WinImageFromHandle(image));
    });
}
void SetTreeItemExpandImage(std::uintptr_t tree, std::uintptr_t item, std::uintptr_t image) {
    ChangeItem(tree, item, [&](CQuonTree& t, TreeItem& i) {
        t.SetItemImage(&i, &TreeItem::expandImage, WinImageFromHandle(image));
    });
}

std::uintptr_t GetFirstVisibleTreeItem(std::uintptr_t tree) {
    CQuonTree* t = TreeOf(tree);
    // The item at the top of the view, which may lie deep in the tree after scrolling. The
    // placeholder reads as 0.
    return t != nullptr ? HandleOf(t->ItemOf(t->GetFirstVisibleItem())) : 0;
}
std::int32_t GetVisibleTreeItemCount(std::uintptr_t tree) {
    CQuonTree* t = TreeOf(tree);
    // How many items fit fully in the control at its present size, not how many exist, so it can
    // exceed the number of items in the tree.
    return t != nullptr ? static_cast<std::int32_t>(t->GetVisibleCount()) : 0;
}
std::int32_t GetTreeItemHitCount(std::uintptr_t tree, std::uintptr_t item) {
    return ReadItem(tree, item, [](CQuonTree&, TreeItem& i) {
        // Copied before the reset, because reading consumes the count: after three activations the
        // first read gives 3 and the next gives 0.
        const std::int32_t hits = i.hits;
        i.hits = 0;
        return hits;
    });
}
void SetTreeItemCallback(std::uintptr_t tree, std::uintptr_t item, void* callback) {
    // The cast can't check the function's type. The pointer must be to a function taking the host
    // and item handles, as TreeItemCallback does, and must stay callable while it is set.
    ChangeItem(tree, item, [&](CQuonTree&, TreeItem& i) { i.callback = reinterpret_cast<TreeItemCallback>(callback); });
}
std::uintptr_t GetTreeItemCallback(std::uintptr_t tree, std::uintptr_t item) {
    // 0 stands both for an item without a callback and for no such item.
    return ReadItem(tree, item, [](CQuonTree&, TreeItem& i) { return reinterpret_cast<std::uintptr_t>(i.callback); });
}

}  // namespace orv::cmd
