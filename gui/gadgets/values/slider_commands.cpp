// The slider commands. A window that hosts no slider changes nothing and reads 0.
#include "gen/commands/gadget_values.h"
#include "gui/gadgets/values/quon_slider.h"
#include "gui/windows/objects/command_access.h"
#include "gui/windows/placement/window_geometry.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// Null when the window hosts no slider, which each command below tests.
CQuonSlider* SliderOf(std::uintptr_t handle) { return HostedGadget<CQuonSlider>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeSliderWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateSliderGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeSliderWindowEx(void* record) {
    return HandleOf(CreateSliderGadget(static_cast<const WindowCreationRecord*>(record)));
}

void SetSliderActive(std::uintptr_t slider, std::int32_t active) {
    // Enables or disables the trackbar itself, not its host window.
    if (CQuonSlider* s = SliderOf(slider)) win::EnableWindow(s->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetSliderActive(std::uintptr_t slider) {
    CQuonSlider* s = SliderOf(slider);
    return s != nullptr ? SwitchResult(win::IsWindowEnabled(s->GetSafeHwnd()) != 0) : 0;
}
void SetSliderSlotCount(std::uintptr_t slider, std::int32_t count) {
    if (CQuonSlider* s = SliderOf(slider)) s->SetSlotCount(count);
}
std::int32_t GetSliderSlotCount(std::uintptr_t slider) {
    CQuonSlider* s = SliderOf(slider);
    // Derived from the control's range and not from the gadget's slotCount: an upper end of 9
    // gives 10.
    return s != nullptr ? (s->GetRangeMax() + 1) & 0xFFFF : 0;
}
std::int32_t GetSliderHandPosition(std::uintptr_t slider) {
    CQuonSlider* s = SliderOf(slider);
    return s != nullptr ? s->GetPos() & 0xFFFF : 0;
}
void SetSliderHandPosition(std::uintptr_t slider, std::int32_t position) {
    // The low 16 bits are taken as unsigned, so -1 arrives as 65535, and the trackbar then stops
    // at its last slot.
    if (CQuonSlider* s = SliderOf(slider)) s->SetPos(position & 0xFFFF);
}
void MakeSliderTick(std::uintptr_t slider, std::int32_t slot) {
    if (CQuonSlider* s = SliderOf(slider)) s->MakeTick(slot);
}
void KillSliderTick(std::uintptr_t slider, std::int32_t slot) {
    // Removing a slot that has no mark leaves the remembered marks unchanged, though the control's
    // are still placed again.
    if (CQuonSlider* s = SliderOf(slider)) s->KillTick(slot);
}
void SetAllSliderTicks(std::uintptr_t slider, std::int32_t on) {
    if (CQuonSlider* s = SliderOf(slider)) s->SetAllTicks(SwitchOn(on));
}
void GetSliderRect(std::uintptr_t slider, void* rectangle, std::int32_t client) {
    CQuonSlider* s = SliderOf(slider);
    auto* out = static_cast<std::int32_t*>(rectangle);
    // On any of these the caller's rectangle keeps its earlier contents.
    if (s == nullptr || out == nullptr || s->host == nullptr) return;
    CQuonWnd& host = *s->host;
    win::RECT thumb{};
    // Given in the trackbar's own client coordinates, hence the shift that follows.
    s->GetThumbRect(&thumb);
    // The hand's rectangle in the client coordinates of the host's parent.
    const std::int32_t dx = GetWindowPosX(host, true);
    const std::int32_t dy = GetWindowPosY(host, true);
    // Both corners move by the same amounts, so the size is kept. With the host at (100, 50), a
    // hand at (5, 2)-(16, 22) becomes (105, 52)-(116, 72).
    win::POINT corners[2] = {{thumb.left + dx, thumb.top + dy}, {thumb.right + dx, thumb.bottom + dy}};
    // Screen coordinates are the result unless the client switch is on. A host without a parent
    // has no window to convert from, so the values stay as shifted.
    if (SwitchOn(client) == false && host.parent != nullptr)
        for (win::POINT& corner : corners) win::ClientToScreen(host.parent->GetSafeHwnd(), &corner);
    // Written as left, top, right, bottom, so the buffer must have room for four 32-bit integers.
    out[0] = corners[0].x;
    out[1] = corners[0].y;
    out[2] = corners[1].x;
    out[3] = corners[1].y;
}

}  // namespace orv::cmd
