/*
 * Runs a trackbar whose tick marks exist twice: in the control, which draws them, and in the ticks
 * vector, from which they can be placed again. SetSlotCount resizes both, and KillTick doubles as
 * the routine that rebuilds the control's marks.
 */
#include "gui/gadgets/values/quon_slider.h"

#include <algorithm>

#include "platform/win/classes/window_styles.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonSlider::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t /*styleWord*/) {
    if (!Create(win::WS_CHILD | win::WS_CLIPSIBLINGS, client, &host, id)) return false;
    // Sets the lower end to 0; SetSlotCount moves only the upper end, here to 9.
    SetRange(0, 10, true);
    SetSlotCount(10);
    return true;
}

void CQuonSlider::SetSlotCount(std::int32_t count) {
    const auto slots = static_cast<std::uint16_t>(count & 0xFFFF);
    if (slots == 0) return;
    SetRangeMax(slots - 1, true);
    std::vector<std::uint16_t> resized(slots, 0);
    // Shrinking from 10 to 5 slots copies entries 0 to 4; growing leaves the added entries 0.
    std::copy_n(ticks.begin(), std::min<std::size_t>(ticks.size(), slots), resized.begin());
    ticks = std::move(resized);
    slotCount = slots;
    ticks.front() = 0;
    ticks.back() = 0;
    // Slot 0 never holds a mark, so this removes none and only redraws the remembered ones.
    KillTick(0);
}

void CQuonSlider::MakeTick(std::int32_t slot) {
    const int at = slot & 0xFFFF;
    // With 10 slots, 1 to 8 pass.
    if (at == 0 || at >= slotCount - 1) return;
    if (static_cast<std::size_t>(at) < ticks.size()) ticks[static_cast<std::size_t>(at)] = 1;
    SetTic(at);
}

void CQuonSlider::KillTick(std::int32_t slot) {
    const std::size_t gone = static_cast<std::size_t>(slot & 0xFFFF);
    // Clears the control's marks between the ends; the loop then puts back all but the one
    // removed.
    ClearTics(true);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i] != 1) continue;
        if (i == gone)
            ticks[i] = 0;
        else
            SetTic(static_cast<int>(i));
    }
}

void CQuonSlider::SetAllTicks(bool on) {
    if (on) {
        for (int slot = 1; slot < slotCount - 1; ++slot) MakeTick(slot);
        return;
    }
    ClearTics(true);
    std::fill(ticks.begin(), ticks.end(), 0);
}

CQuonWnd* CreateSliderGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonSlider>(record); }

CQuonWnd* CreateSliderGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateSliderGadget(&record);
}

}  // namespace orv::gui
