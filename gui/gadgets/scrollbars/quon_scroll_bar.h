#pragma once
// The scroll bar gadget: a scroll bar control (vertical with bit 0 of the gadget style word) whose
// range and position the program sets. Each scroll request the user makes moves the bar (the host's
// window procedure does that) and calls the program's callback with the host. The gadget keeps a
// range and position of its own, which stand in for the control while the gadget is disabled: the
// control then shows an empty, disabled bar, and enabling gives it the stored values again.
#include <cstdint>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_commands.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/controls.h"

namespace orv::gui {

class CQuonScrollBar : public HostedControl<platform::mfc::CScrollBar> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::ScrollBar;
    static constexpr GadgetClass kClass{GadgetKind::ScrollBar, GuiIdKind::ScrollBar};

    CQuonScrollBar() : HostedControl(host::HandleType::ScrollBar) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;
    void OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t item) override;

    // The control's position while live, else the stored one.
    std::int32_t GetScrollBarPos();
    // The value kept within the stored range (the maximum wins when the minimum is above it): the
    // stored position and, while live, the control's.
    void SetScrollBarPos(std::int32_t value);
    void ReapplyPos() { SetScrollBarPos(GetScrollBarPos()); }
    void SetRange(std::int32_t low, std::int32_t high);
    void Enable(bool on);

    GadgetCallback callback = nullptr;
    bool live = true;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t position = 0;
};

CQuonWnd* CreateScrollBarGadget(const WindowCreationRecord* record);
CQuonWnd* CreateScrollBarGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                     std::int32_t style);

}  // namespace orv::gui
