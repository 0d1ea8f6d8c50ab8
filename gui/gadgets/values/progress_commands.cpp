// The progress bar commands. A window that hosts no progress bar changes nothing and reads 0.
#include "gen/commands/gadget_values.h"
#include "gui/gadgets/values/quon_progress.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Null when the window hosts no progress bar; the commands below rely on that test.
CQuonProgress* BarOf(std::uintptr_t handle) { return HostedGadget<CQuonProgress>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }
// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536 and 65535 becomes -1.
std::int32_t Signed16(std::int32_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }

}  // namespace

std::uintptr_t MakeProgressWindowEx(void* record) {
    return HandleOf(CreateProgressGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::uintptr_t MakeProgressWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateProgressGadgetSized(width, height, parent, style));
}

void SetProgressBarPosition(std::uintptr_t bar, std::int32_t position) {
    // Narrowed first, so the control sees the same 16-bit value a later read would report. The
    // control itself holds the position within its range.
    if (CQuonProgress* b = BarOf(bar)) b->SetPos(Signed16(position));
}
std::int32_t GetProgressBarPosition(std::uintptr_t bar) {
    CQuonProgress* b = BarOf(bar);
    return b != nullptr ? Signed16(b->GetPos()) : 0;
}
void SetProgressBarRange(std::uintptr_t bar, std::int32_t low, std::int32_t high) {
    // Both ends are narrowed to 16 bits and set in one call: 70000 becomes 4464.
    if (CQuonProgress* b = BarOf(bar)) b->SetRange(static_cast<short>(low), static_cast<short>(high));
}
std::int32_t GetProgressBarRangeHigh(std::uintptr_t bar) {
    CQuonProgress* b = BarOf(bar);
    if (b == nullptr) return 0;
    int low = 0, high = 0;
    // The control reports its two ends together, so the low one is fetched here only to be
    // dropped.
    b->GetRange(low, high);
    return high;
}
std::int32_t GetProgressBarRangeLow(std::uintptr_t bar) {
    CQuonProgress* b = BarOf(bar);
    if (b == nullptr) return 0;
    int low = 0, high = 0;
    // The same paired read as for the high end, with the other half returned.
    b->GetRange(low, high);
    return low;
}

}  // namespace orv::cmd
