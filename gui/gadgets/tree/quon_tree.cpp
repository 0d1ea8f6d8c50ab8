/*
 * Runs a tree control together with its own records of items and images. Each control item carries
 * the handle of its TreeItem, and a handle counts only while it is found in the item list. Images
 * are shared through counted entries, one per image, each naming a position in the control's image
 * list. A new tree, or one whose last item was killed, gets an "(empty)" placeholder, which the
 * next item made replaces. A double click or Return on the selected item toggles it and then calls
 * the item's callback.
 */
#include "gui/gadgets/tree/quon_tree.h"

#include "gui/windows/objects/window_callbacks.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_FULLROWSELECT.
constexpr win::DWORD kTreeStyle = 0x44201024;
constexpr win::COLORREF kWhite = 0xFFFFFF;

}  // namespace

CQuonTree::~CQuonTree() {
    // Freeing the items releases their image entries, so the image list is deleted only after its
    // users are gone.
    FreeAllItems();
    imageList.DeleteImageList();
}

bool CQuonTree::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    const win::DWORD lines = (styleWord & 0x1) ? win::TVS_HASLINES : 0;
    return Create(kTreeStyle | lines, client, &host, id);
}

win::LRESULT CQuonTree::WindowProc(win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    return GadgetWindowProc(*this, message, [&]() -> win::LRESULT {
        switch (message) {
            case win::WM_ERASEBKGND:
                EraseBelowItems(reinterpret_cast<win::HDC>(wParam));
                // Reports the background as erased, though only the strip below the items was
                // filled; the item rows are not wiped first and so do not flicker.
                return 1;
            case win::WM_LBUTTONDBLCLK:
                OnSelectionHit();
                break;
            default:
                break;
        }
        return CTreeCtrl::WindowProc(message, wParam, lParam);
    });
}

void CQuonTree::OnEvent(CQuonWnd& /*window*/, GadgetEvent event, std::intptr_t /*item*/) {
    if (event == GadgetEvent::TreeReturn) OnSelectionHit();
}

void CQuonTree::EraseBelowItems(win::HDC dc) {
    if (dc == nullptr) return;
    win::RECT client{};
    win::GetClientRect(GetSafeHwnd(), &client);
    // The shown items in display order: the first visible one, then each item's next shown item.
    int bottom = 0;
    for (HTREEITEM at = GetFirstVisibleItem(); at != nullptr; at = GetNextVisibleItem(at)) {
        win::RECT rect{};
        if (!GetItemRect(at, &rect, false)) break;
        bottom = rect.bottom;
        // The items already reach the bottom of the client area, so there is no strip left to
        // fill.
        if (bottom >= client.bottom) return;
    }
    // The control answers -1 when it uses the system's window colour, which then has to be fetched
    // separately.
    const win::COLORREF colour = GetBkColor();
    win::HBRUSH brush =
        win::CreateSolidBrush(colour == static_cast<win::COLORREF>(-1) ? win::GetSysColor(win::COLOR_WINDOW) : colour);
    const win::RECT strip{0, bottom, client.right, client.bottom};
    win::FillRect(dc, &strip, brush);
    win::DeleteObject(brush);
}

TreeItem* CQuonTree::ItemFromHandle(std::uintptr_t handle) const {
    // The handle is only compared with the listed items, never followed, so a stale one gives
    // null. While the placeholder is the only item, no handle is accepted at all.
    if (handle == 0 || (flags & kOnlyPlaceholder)) return nullptr;
    for (auto* node = items.first; node != nullptr; node = node->next)
        if (node->owner == reinterpret_cast<void*>(handle)) return node->owner;
    return nullptr;
}

TreeItem* CQuonTree::ItemOf(HTREEITEM treeItem) const {
    if (treeItem == nullptr) return nullptr;
    return ItemFromHandle(static_cast<std::uintptr_t>(GetItemData(treeItem)));
}

void CQuonTree::FreeItem(TreeItem* item) {
    // Unlinked first, because releasing an image entry can walk the item list and set images
    // again, and it must not come upon an item that is being freed.
    UnlinkListNode(items, &item->link, false);
    for (TreeImageEntry* TreeItem::*slot : {&TreeItem::normalImage, &TreeItem::selectImage, &TreeItem::expandImage})
        if (TreeImageEntry* entry = item->*slot) {
            item->*slot = nullptr;
            ReleaseImageEntry(entry);
        }
    delete item;
}

// FreeItem unlinks the node it gets, so the first node is a new one each round until the list is
// empty.
void CQuonTree::FreeAllItems() {
    while (auto* node = items.first) FreeItem(node->owner);
}

void CQuonTree::ShowPlaceholder() {
    // The flag lasts for one MakeItem call, which turns it into kOnlyPlaceholder; the MakeItem
    // after that removes the placeholder.
    flags |= kNextIsPlaceholder;
    MakeItem("(empty)", nullptr);
}

TreeItem* CQuonTree::MakeItem(const char* text, TreeItem* parent) {
    // Tested before kNextIsPlaceholder: the other way round, a new placeholder would lose the flag
    // it had just been given.
    if (flags & kOnlyPlaceholder) {
        DeleteAllItems();
        FreeAllItems();
        flags &= static_cast<std::uint16_t>(~kOnlyPlaceholder);
    }
    if (flags & kNextIsPlaceholder) {
        flags &= static_cast<std::uint16_t>(~kNextIsPlaceholder);
        flags |= kOnlyPlaceholder;
    }
    win::TVINSERTSTRUCT insert{};
    insert.hParent = parent != nullptr && parent->treeItem != nullptr ? parent->treeItem : win::TVI_ROOT;
    insert.item.mask = win::TVIF_TEXT | win::TVIF_CHILDREN;
    // Tells the control that the item has children, even while none have been added.
    insert.item.cChildren = 1;
    if (text != nullptr && text[0] != '\0') insert.item.pszText = const_cast<char*>(text);
    const HTREEITEM made = InsertItem(&insert);
    // The record is made only once the control has accepted the item, so a failed insertion leaves
    // nothing to undo.
    if (made == nullptr) return nullptr;
    auto* item = new TreeItem;
    item->treeItem = made;
    AppendListNode(items, item->link, item);
    // The way back from a control item to its record, which ItemOf reads.
    SetItemData(made, static_cast<win::LPARAM>(item->Handle()));
    return item;
}

void CQuonTree::KillItem(TreeItem* item) {
    // Children go first because deleting a control item removes its whole branch, which would
    // leave their records behind.
    if (item->treeItem != nullptr) {
        // The children, taken anew after each removal, as long as they lead to an item of ours.
        while (TreeItem* child = ItemOf(GetChildItem(item->treeItem))) KillItem(child);
        DeleteItem(item->treeItem);
    }
    FreeItem(item);
    // While children are killed their parent is still listed, so the placeholder can appear only
    // after the outermost item is freed.
    if (items.first == nullptr) ShowPlaceholder();
}

void CQuonTree::KillAllItems() {
    DeleteAllItems();
    FreeAllItems();
    ShowPlaceholder();
}

void CQuonTree::ExpandItem(TreeItem* item, win::UINT action) {
    if (item->treeItem != nullptr) {
        Expand(item->treeItem, action);
        win::RedrawWindow(GetSafeHwnd(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_NOCHILDREN);
    }
    // The images depend on whether the item is expanded, so they are chosen again after the
    // change.
    ApplyItemImages(item);
}

void CQuonTree::ApplyItemImages(TreeItem* item) {
    if (host == nullptr || item->treeItem == nullptr) return;
    // An item without an entry for a state shows icon 0 of the list.
    auto index = [](const TreeImageEntry* entry) { return entry != nullptr ? entry->index : 0; };
    if (GetItemState(item->treeItem, win::TVIS_EXPANDED) & win::TVIS_EXPANDED)
        CTreeCtrl::SetItemImage(item->treeItem, index(item->expandImage), index(item->expandImage));
    else
        CTreeCtrl::SetItemImage(item->treeItem, index(item->normalImage), index(item->selectImage));
}

void CQuonTree::SetItemImage(TreeItem* item, TreeImageEntry* TreeItem::*slot, WinImage* image) {
    if (item->treeItem == nullptr) return;
    if (TreeImageEntry* held = item->*slot) {
        if (held->image == image) return;
        // Cleared before the release, which may delete the entry and then set the images of the
        // remaining items again, this one included.
        item->*slot = nullptr;
        ReleaseImageEntry(held);
    }
    if (image != nullptr) item->*slot = AcquireImageEntry(image);
    ApplyItemImages(item);
}

TreeImageEntry* CQuonTree::AcquireImageEntry(WinImage* image) {
    if (image == nullptr) return nullptr;
    for (auto* node = imageEntries.first; node != nullptr; node = node->next) {
        auto* entry = node->owner;
        // Entries are shared by image pointer: three slots using one image hold one entry with a
        // count of 3 and one icon.
        if (entry->image == image) {
            ++entry->useCount;
            return entry;
        }
    }
    WinImage* icon = GetForm(image, ImageForm::Icon);
    if (icon == nullptr) return nullptr;
    if (!(flags & kHasImageList)) {
        // The first icon fixes the size for the whole list. The list is dropped with its last
        // entry, and the next image then sets the size anew.
        if (!imageList.Create(GetWidth(icon), GetHeight(icon), win::ILC_COLOR24 | win::ILC_MASK, 5, 5)) return nullptr;
        SetImageList(&imageList, static_cast<int>(win::TVSIL_NORMAL));
        flags |= kHasImageList;
    }
    auto* entry = new TreeImageEntry;
    entry->tree = this;
    entry->useCount = 1;
    entry->image = image;
    // Held for as long as the entry lives; ReleaseImageEntry gives it back.
    image->AddRef();
    // An index of -1 appends the icon and returns its position, or -1 on failure, which
    // ReleaseImageEntry checks before removing anything.
    entry->index = static_cast<std::int16_t>(imageList.Replace(-1, icon->Icon()));
    AppendListNode(imageEntries, entry->link, entry);
    return entry;
}

void CQuonTree::ReleaseImageEntry(TreeImageEntry* entry) {
    if (entry->useCount > 1) {
        --entry->useCount;
        return;
    }
    WinImage::ReleaseRef(entry->image);
    entry->image = nullptr;
    // Kept in a local because the entry is deleted before its icon is removed.
    const std::int16_t removed = entry->index;
    UnlinkListNode(imageEntries, &entry->link, false);
    delete entry;
    if (!(flags & kHasImageList)) return;
    if (imageEntries.first == nullptr) {
        // The control lets go of the list before it is deleted.
        SetImageList(nullptr, static_cast<int>(win::TVSIL_NORMAL));
        imageList.DeleteImageList();
        flags &= static_cast<std::uint16_t>(~kHasImageList);
        return;
    }
    if (removed < 0) return;
    imageList.Remove(removed);
    // The icons behind the removed one moved forward: so do their entries, and the items showing
    // them are given their images again.
    for (auto* node = imageEntries.first; node != nullptr; node = node->next) {
        auto* other = node->owner;
        // With icons 0, 1 and 2, removing 1 makes the former 2 the new 1.
        if (other->index > removed) --other->index;
    }
    for (auto* node = items.first; node != nullptr; node = node->next) {
        auto* item = node->owner;
        if (item->normalImage != nullptr || item->selectImage != nullptr || item->expandImage != nullptr)
            ApplyItemImages(item);
    }
}

void CQuonTree::OnSelectionHit() {
    win::InvalidateRect(GetSafeHwnd(), nullptr, 1);
    TreeItem* item = ItemOf(GetSelectedItem());
    if (item == nullptr) return;
    if (host != nullptr) ExpandItem(item, win::TVE_TOGGLE);
    // Counted before the callback, since the item may no longer exist after it.
    ++item->hits;
    if (TreeItemCallback call = item->callback; call != nullptr && host != nullptr) {
        // The callback may kill the item or ask to kill the host: the host is busy here (in the
        // control's or its own window procedure), so its kill is refused, and nothing of the item is
        // touched afterwards.
        CQuonWnd& owner = *host;
        const std::uintptr_t handle = item->Handle();
        GuardedWindowCallback(owner, [&] { call(owner.Handle(), handle); });
    }
}

CQuonWnd* CreateTreeGadget(const WindowCreationRecord* record) {
    CQuonWnd* host = CreateGadget<CQuonTree>(record);
    if (host == nullptr) return nullptr;
    auto* tree = static_cast<CQuonTree*>(static_cast<Gadget*>(host->hostedControl));
    // Possible only now that the control exists, as the placeholder is a real item in it.
    tree->ShowPlaceholder();
    tree->SetBkColor(kWhite);
    return host;
}

CQuonWnd* CreateTreeGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateTreeGadget(&record);
}

}  // namespace orv::gui
