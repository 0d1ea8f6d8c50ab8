#pragma once
// The tab gadget: a row of tabs with texts (a column with bit 0 of the gadget style word), one of
// them selected. It raises no callback: the program reads the selection when it wants it.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonTab : public HostedControl<platform::mfc::CTabCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Tab;
    static constexpr GadgetClass kClass{GadgetKind::Tab, GuiIdKind::Tab};

    CQuonTab() : HostedControl(host::HandleType::Tab) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
};

CQuonWnd* CreateTabGadget(const WindowCreationRecord* record);
CQuonWnd* CreateTabGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
