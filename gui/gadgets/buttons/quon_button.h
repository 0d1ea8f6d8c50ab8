#pragma once
// The button gadget: push button, check box or radio button by two bits of the gadget style word.
// Every click (BN_CLICKED) counts a hit and calls the program's callback with the host.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/controls.h"

namespace orv::gui {

class CQuonButton : public HostedControl<platform::mfc::CButton> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Button;
    static constexpr GadgetClass kClass{GadgetKind::Button, GuiIdKind::Button};

    CQuonButton() : HostedControl(host::HandleType::Button) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    void OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t item) override;

    GadgetCallback callback = nullptr;
    std::int32_t hits = 0;  // clicks since GetButtonHit last read them
};

// The control's button style from the gadget style word: bit 0 an automatic radio button, bit 1 an
// automatic check box, both a check box too, neither a push button.
platform::win::DWORD ButtonStyleOf(std::uint16_t styleWord);

CQuonWnd* CreateButtonGadget(const WindowCreationRecord* record);
CQuonWnd* CreateButtonGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);
// As the button's, with bit 1 (check box) or bit 0 (radio button) added to the style, shown and
// centred whatever the creation defaults say.
CQuonWnd* CreateCheckBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);
CQuonWnd* CreateRadioButtonGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                       std::int32_t style);

}  // namespace orv::gui
