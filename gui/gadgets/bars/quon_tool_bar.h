#pragma once
// The tool bar gadget: a tool bar docked along the top of a top-level window, with text buttons and
// image buttons addressed by their position. Each button has a record in the gadget, in the order
// of the control's buttons, with its command ID in the control (the smallest no other button has),
// its hit count, its callback and the image entry it was made with. Every image given to the bar
// becomes an entry of its own holding one use of the image, with its icon appended to the bar's
// image list (made with the first image, at that image's size).
#include <cstdint>

#include "base/intrusive_list.h"
#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_docking.h"
#include "gui/images/win_image.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

// A program function called with the host window and the button's index on each click.
using ToolBarCallback = void (*)(std::uintptr_t host, std::int32_t index);

struct ToolBarImageEntry {
    WinImage* image = nullptr;
    std::int32_t index = -1;  // the icon's place in the image list; -1 when adding it failed
    ListNode<ToolBarImageEntry> link;
};

struct ToolBarButton {
    ListNode<ToolBarButton> link;
    ToolBarImageEntry* imageEntry = nullptr;  // the entry MakeToolBarImageButton made; null for others
    ToolBarCallback callback = nullptr;
    std::uint16_t hits = 0;  // clicks since the count was last read or reset, wrapping at 65536
    std::int32_t commandId = 0;
};

class CQuonToolBar : public HostedControl<platform::mfc::CToolBarCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::ToolBar;
    static constexpr GadgetClass kClass{GadgetKind::ToolBar, GuiIdKind::ToolBar};
    static constexpr std::uint32_t kHasImageList = 0x1;

    CQuonToolBar() : HostedControl(host::HandleType::ToolBar) {}
    // Frees the image entries (each giving back its use of its image), the button records and the
    // image list, then ends as every gadget does.
    ~CQuonToolBar() override;
    bool CreateControl(CQuonWnd& parent, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;
    // A click the control reported to its parent: the button of that command ID counts a hit and
    // calls its callback.
    void OnEvent(CQuonWnd& window, GadgetEvent event, std::intptr_t item) override;

    // The buttons' commands; each gives -1, 0 or nothing for an index that names no button.
    std::int32_t AddTextButton(const char* text);
    std::int32_t AddImageButton(WinImage* image);
    std::int32_t InsertButton(std::int32_t index);
    void SetItemText(const char* text, std::int32_t index);
    // The item's caption as a new text of the engine's allocator; null when the index names none.
    char* GetItemText(std::int32_t index);
    void SetItemImage(WinImage* image, std::int32_t index);
    WinImage* GetItemImage(std::int32_t index);
    void SetItemState(std::int32_t index, platform::win::BYTE bit, bool on);
    bool GetItemActive(std::int32_t index);
    bool GetItemVisible(std::int32_t index);
    void KillItem(std::int32_t index);
    // The record at the index of the button list, or null.
    ToolBarButton* ButtonAt(std::int32_t index) const;

    std::uint32_t flags = 0;
    platform::mfc::CImageList imageList;
    IntrusiveList<ToolBarButton> buttons;
    IntrusiveList<ToolBarImageEntry> imageEntries;

 private:
    // The smallest command ID, counting from 0, that no button has.
    std::int32_t NextCommandId() const;
    // The command ID of the control's button at the index; -1 when the index names none.
    std::int32_t IndexToCommandId(std::int32_t index);
    ToolBarImageEntry* AddImageEntry(WinImage* image);
    // The control goes to 0, 0 at 2000 by 100 without repainting and docks itself again.
    void Relayout();
    ToolBarButton* NewButton(ToolBarButton* before);
    void DropButton(ToolBarButton* button);
    void OnButtonHit(std::int32_t commandId);
};

CQuonWnd* CreateToolBarGadget(const WindowCreationRecord* record);
// A record at 0, 0, 200 by 200 in the parent, shown and centred, with the style's low 16 bits.
CQuonWnd* CreateToolBarGadgetSized(std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
