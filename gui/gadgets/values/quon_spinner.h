#pragma once
// The spinner gadget: an up-down control (up and down arrows with bit 0 of the gadget style word,
// left and right arrows without it) that steps a value within a range of two signed 16-bit limits,
// 0 to 100 at creation. The program reads the value when it needs it.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonSpinner : public HostedControl<platform::mfc::CSpinButtonCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Spinner;
    static constexpr GadgetClass kClass{GadgetKind::Spinner, GuiIdKind::Spinner};

    CQuonSpinner() : HostedControl(host::HandleType::Spinner) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
};

CQuonWnd* CreateSpinnerGadget(const WindowCreationRecord* record);
CQuonWnd* CreateSpinnerGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
