// The spinner commands. A window that hosts no spinner changes nothing and reads 0.
#include "gen/commands/gadget_values.h"
#include "gui/gadgets/values/quon_spinner.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/windows/window_activation.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// Null when the window hosts no spinner, which each command below tests.
CQuonSpinner* SpinnerOf(std::uintptr_t handle) { return HostedGadget<CQuonSpinner>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeSpinnerWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateSpinnerGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeSpinnerWindowEx(void* record) {
    return HandleOf(CreateSpinnerGadget(static_cast<const WindowCreationRecord*>(record)));
}

void SetSpinnerActive(std::uintptr_t spinner, std::int32_t active) {
    // Acts on the up-down control's window and leaves the host's enabled state alone.
    if (CQuonSpinner* s = SpinnerOf(spinner)) win::EnableWindow(s->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetSpinnerActive(std::uintptr_t spinner) {
    CQuonSpinner* s = SpinnerOf(spinner);
    // A disabled spinner and a window without one can't be told apart when the switch result is 0.
    return s != nullptr ? SwitchResult(win::IsWindowEnabled(s->GetSafeHwnd()) != 0) : 0;
}
void SetSpinnerRange(std::uintptr_t spinner, std::int32_t low, std::int32_t high) {
    // Each limit keeps its low 16 bits as a signed number, so 40000 becomes -25536.
    if (CQuonSpinner* s = SpinnerOf(spinner)) s->SetRange(static_cast<short>(low), static_cast<short>(high));
}
std::int32_t GetSpinnerRangeHigh(std::uintptr_t spinner) {
    CQuonSpinner* s = SpinnerOf(spinner);
    if (s == nullptr) return 0;
    int lower = 0, upper = 0;
    // One call fills both limits; the lower is needed only as a place for the control's answer.
    s->GetRange(lower, upper);
    return upper;
}
std::int32_t GetSpinnerRangeLow(std::uintptr_t spinner) {
    CQuonSpinner* s = SpinnerOf(spinner);
    if (s == nullptr) return 0;
    int lower = 0, upper = 0;
    // Same read as above, keeping the other limit.
    s->GetRange(lower, upper);
    return lower;
}
void SetSpinnerValue(std::uintptr_t spinner, std::int32_t value) {
    // Passed on without narrowing here, unlike the limits and the value read back.
    if (CQuonSpinner* s = SpinnerOf(spinner)) s->SetPos(value);
}
std::int32_t GetSpinnerValue(std::uintptr_t spinner) {
    CQuonSpinner* s = SpinnerOf(spinner);
    // An up-down control can report an error in the high word of its position, so only the low
    // word is used. Reading it as signed brings negative values back: 0xFFFB gives -5.
    return s != nullptr ? static_cast<std::int16_t>(s->GetPos() & 0xFFFF) : 0;
}

}  // namespace orv::cmd
