#pragma once
// The drop box gadget: a drop-down list of text items, each with a data value; the user's pick of
// another item (CBN_SELCHANGE) calls the program's callback with the host.
//
// The height the control is given includes its list, so it sets how far the list opens: the
// creation height (the host's client height) plus 60 pixels for every item. It changes only when an
// item is really added or removed, never goes below the creation height, and resizing the host
// leaves it.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/controls.h"

namespace orv::gui {

class CQuonDropBox : public HostedControl<platform::mfc::CComboBox> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::DropBox;
    static constexpr GadgetClass kClass{GadgetKind::DropBox, GuiIdKind::DropBox};
    static constexpr std::int32_t kItemStep = 60;

    CQuonDropBox() : HostedControl(host::HandleType::DropBox) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    void OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t item) override;

    std::int32_t AddItem(const char* text);
    // Appends (an index at or past the count) or inserts the item, whose data becomes 0.
    std::int32_t InsertItem(const char* text, std::int32_t index);
    void DeleteItem(std::int32_t index);
    void DeleteAll();
    // Replaces the item's text, keeping its place and data; nothing for an index with no item.
    void ReplaceText(const char* text, std::int32_t index);

    GadgetCallback callback = nullptr;

 private:
    // Gives the control the creation height plus a step per item, at its place and width.
    void FitHeight();
    std::int32_t Placed(std::int32_t result);

    std::int32_t creationHeight_ = 0;
};

CQuonWnd* CreateDropBoxGadget(const WindowCreationRecord* record);
CQuonWnd* CreateDropBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
