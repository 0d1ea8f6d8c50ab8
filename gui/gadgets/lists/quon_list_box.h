#pragma once
// The list box gadget: a list of text items, each with a data value, from which the user selects
// one; the user's change of selection (LBN_SELCHANGE) calls the program's callback with the host.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/controls.h"

namespace orv::gui {

class CQuonListBox : public HostedControl<platform::mfc::CListBox> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::ListBox;
    static constexpr GadgetClass kClass{GadgetKind::ListBox, GuiIdKind::ListBox};

    CQuonListBox() : HostedControl(host::HandleType::ListBox) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    void OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t item) override;

    // Appends (an index at or past the count) or inserts the item, whose data becomes 0; the new
    // index or the control's error value.
    std::int32_t InsertItem(const char* text, std::int32_t index);
    // Replaces the item's text, keeping its place and data; nothing for an index with no item.
    void ReplaceText(const char* text, std::int32_t index);

    GadgetCallback callback = nullptr;
};

CQuonWnd* CreateListBoxGadget(const WindowCreationRecord* record);
CQuonWnd* CreateListBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
