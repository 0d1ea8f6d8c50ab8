#pragma once
// The progress bar gadget: a position within a range shown as a filled bar, smooth with bit 0 of
// the gadget style word and vertical with bit 2. Range and position are the control's 16-bit
// values; the range starts at 0..100.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonProgress : public HostedControl<platform::mfc::CProgressCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::ProgressBar;
    static constexpr GadgetClass kClass{GadgetKind::ProgressBar, GuiIdKind::ProgressBar};

    CQuonProgress() : HostedControl(host::HandleType::Progress) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
};

CQuonWnd* CreateProgressGadget(const WindowCreationRecord* record);
CQuonWnd* CreateProgressGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
