// The scroll bar commands. A window that hosts no scroll bar changes nothing and reads 0.
#include "gen/commands/gadget_scrollbars.h"
#include "gui/gadgets/scrollbars/quon_scroll_bar.h"
#include "gui/windows/objects/command_access.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Gives null for a handle that hosts no scroll bar, so each command tests the result before using
// it.
CQuonScrollBar* BarOf(std::uintptr_t handle) { return HostedGadget<CQuonScrollBar>(handle); }
// Turns a failed creation's null window into handle 0.
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeScrollBarWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateScrollBarGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeScrollBarWindowEx(void* record) {
    return HandleOf(CreateScrollBarGadget(static_cast<const WindowCreationRecord*>(record)));
}

std::int32_t GetScrollBarValue(std::uintptr_t bar) {
    CQuonScrollBar* b = BarOf(bar);
    // The position comes from the control while the gadget is live and from the stored field while
    // it is disabled.
    return b != nullptr ? b->GetScrollBarPos() : 0;
}
void SetScrollBarValue(std::uintptr_t bar, std::int32_t value) {
    // The value is limited to the stored range, so a program should set the range before a
    // position that needs it.
    if (CQuonScrollBar* b = BarOf(bar)) b->SetScrollBarPos(value);
}
std::int32_t GetScrollBarRangeHigh(std::uintptr_t bar) {
    CQuonScrollBar* b = BarOf(bar);
    // Read from the gadget's field, not the control, so the program's range is still reported
    // while a disabled bar shows an empty one.
    return b != nullptr ? b->maximum : 0;
}
std::int32_t GetScrollBarRangeLow(std::uintptr_t bar) {
    CQuonScrollBar* b = BarOf(bar);
    return b != nullptr ? b->minimum : 0;
}
void SetScrollBarRange(std::uintptr_t bar, std::int32_t low, std::int32_t high) {
    if (CQuonScrollBar* b = BarOf(bar)) b->SetRange(low, high);
}
void SetScrollBarEnable(std::uintptr_t bar, std::int32_t enable) {
    if (CQuonScrollBar* b = BarOf(bar)) b->Enable(SwitchOn(enable));
}
void SetScrollBarCallback(std::uintptr_t bar, void* callback) {
    // A null pointer turns notification off, since OnEvent calls only a callback that is set.
    if (CQuonScrollBar* b = BarOf(bar)) b->callback = reinterpret_cast<GadgetCallback>(callback);
}
std::uintptr_t GetScrollBarCallback(std::uintptr_t bar) {
    CQuonScrollBar* b = BarOf(bar);
    return b != nullptr ? reinterpret_cast<std::uintptr_t>(b->callback) : 0;
}

}  // namespace orv::cmd
