#pragma once
// The slider gadget: a horizontal trackbar whose hand stands on one of a number of slots (0 to the
// slot count - 1; 10 slots at creation), with tick marks at slots the program chooses. The control
// marks the first and last slots itself; the gadget remembers the marks in between, one entry per
// slot, so that they survive a change of the slot count where they still fit.
#include <cstdint>
#include <vector>

#include "gui/gadgets/hosting/gadget.h"
#include "gui/gadgets/hosting/gadget_creation.h"
#include "platform/mfc/common_controls.h"

namespace orv::gui {

class CQuonSlider : public HostedControl<platform::mfc::CSliderCtrl> {
 public:
    static constexpr GadgetKind kKind = GadgetKind::Slider;
    static constexpr GadgetClass kClass{GadgetKind::Slider, GuiIdKind::Slider};

    CQuonSlider() : HostedControl(host::HandleType::Slider) {}
    bool CreateControl(CQuonWnd& host, const platform::win::RECT& client, platform::win::UINT id,
                       std::uint16_t styleWord) override;

    // The slot count from the low 16 bits of count (0 changes nothing): the control's range becomes
    // 0..count - 1 and the marks that still fit are kept, except on the new last slot.
    void SetSlotCount(std::int32_t count);
    // A mark at the slot (low 16 bits) when it lies between the first and the last slot.
    void MakeTick(std::int32_t slot);
    // The mark of the slot (low 16 bits) goes; the control's marks are placed again from the rest.
    void KillTick(std::int32_t slot);
    // Every slot between the first and the last gets a mark (on), or every mark goes (off).
    void SetAllTicks(bool on);

    std::vector<std::uint16_t> ticks;  // per slot: 1 where the program placed a mark
    std::uint16_t slotCount = 0;
};

CQuonWnd* CreateSliderGadget(const WindowCreationRecord* record);
CQuonWnd* CreateSliderGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style);

}  // namespace orv::gui
