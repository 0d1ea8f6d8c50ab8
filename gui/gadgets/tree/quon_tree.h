#pragma once
// The tree gadget: a tree view whose items the program makes, names, decorates with images and
// reacts to. Every item the program makes is a TreeItem record, whose address is the program's item
// handle and the control item's parameter. A tree that holds no item of the program's shows one
// placeholder item, "(empty)", which the program never sees: its record is in the item list, but no
// handle the program gives names it and no query returns it.
//
// Item handles are looked up among the tree's own records before use: a handle of a removed item,
// of another tree or of nothing names no item, and the command does nothing.
//
// Images: each distinct window image the items show is one entry, shared by every item slot that
// shows it and holding one use of the image; its icon sits in the tree's image list (made with the
// first entry, at that image's size, and deleted with the last). When an entry's icon leaves the
// list, the entries behind it move one place forward with their icons and the items showing them
// get their images applied again, so every item keeps showing its own.
//
// Activation (a double click in the control, or Return): the selected item opens or shuts, counts a
// hit and calls its callback with the host and the item.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "gui/images/win_image.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonTree;

// A program function called with the host window and the item on each activation.
using TreeItemCallback = void (*)(std::uintptr_t host, std::uintptr_t item);

struct TreeImageEntry {
    CQuonTree* tree = nullptr;
    std::int32_t useCount = 0;  // item image slots holding the entry
    WinImage* image = nullptr;  // the entry holds one use of it
    std::int16_t index = -1;    // the icon's place in the image list; -1 when it could not be added
    ListNode<TreeImageEntry> link;
};

struct TreeItem {
    ListNode<TreeItem> link;
    std::int32_t data = 0;
    std::string name;
    platform::win::HTREEITEM treeItem = nullptr;
    TreeItemCallback callback = nullptr;
    std::uint16_t hits = 0;                 // activations since the count was last read, wrapping at 65536
    TreeImageEntry* normalImage = nullptr;  // collapsed, not selected
    TreeImageEntry* selectImage = nullptr;  // collapsed and selected
    TreeImageEntry* expandImage = nullptr;  // expanded, selected or not

    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }
};

class CQuonTree : public HostedControl<platform::mfc::CTreeCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Tree;
    static constexpr GadgetClass kClass{GadgetKind::Tree, GuiIdKind::Tree};
    static constexpr std::uint16_t kOnlyPlaceholder = 0x1;    // the tree holds only the placeholder
    static constexpr std::uint16_t kNextIsPlaceholder = 0x2;  // the next item inserted is the placeholder
    static constexpr std::uint16_t kHasImageList = 0x4;

    CQuonTree() : HostedControl(host::HandleType::Tree) {}
    // Frees every item (each releasing its image slots) and the image list, then ends as every
    // gadget does.
    ~CQuonTree() override;
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    // Erasing fills only the strip below the last shown item; a double click activates before the
    // control's own handling.
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;
    // Return in the control, reported to the host: activation.
    void OnEvent(CQuonWnd& window, GadgetEvent event, std::intptr_t item) override;

    // The program's item the handle names; null for a handle that names none of this tree's items
    // (the placeholder included).
    TreeItem* ItemFromHandle(std::uintptr_t handle) const;
    // The program's item the control's item leads to; null for none.
    TreeItem* ItemOf(platform::win::HTREEITEM treeItem) const;

    // Inserts an item under the parent (null: top level); the placeholder goes first. Null when the
    // control refuses it.
    TreeItem* MakeItem(const char* text, TreeItem* parent);
    // Removes the item with its descendants; the placeholder returns after the last item.
    void KillItem(TreeItem* item);
    void KillAllItems();
    // TVE_EXPAND, TVE_COLLAPSE or TVE_TOGGLE, the redraw, and the item's images.
    void ExpandItem(TreeItem* item, platform::win::UINT action);
    // Puts the image (null: none) into the slot and applies the item's images.
    void SetItemImage(TreeItem* item, TreeImageEntry* TreeItem::*slot, WinImage* image);
    // The control's item images from the slots: the expand entry's index while expanded, else the
    // normal and select entries' indices; 0 for an empty slot.
    void ApplyItemImages(TreeItem* item);
    // Activation of the selected item.
    void OnSelectionHit();
    // Inserts the placeholder, as after creation and after the last item went.
    void ShowPlaceholder();

    platform::mfc::CImageList imageList;
    std::uint16_t flags = 0;
    IntrusiveList<TreeItem> items;
    IntrusiveList<TreeImageEntry> imageEntries;

 private:
    TreeImageEntry* AcquireImageEntry(WinImage* image);
    void ReleaseImageEntry(TreeImageEntry* entry);
    void FreeItem(TreeItem* item);
    void FreeAllItems();
    void EraseBelowItems(platform::win::HDC dc);
};

CQuonWnd* CreateTreeGadget(const WindowCreationRecord* record);
CQuonWnd* CreateTreeGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
