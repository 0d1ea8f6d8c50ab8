// The status bar commands. A window that hosts no status bar changes nothing and reads -1.
#include "gen/commands/gadget_bars.h"
#include "gui/gadgets/bars/quon_status_bar.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// Resolves the handle on each call, so no command keeps a control pointer from one call to the
// next. Null means the window hosts no status bar, and both item commands test for it before use.
CQuonStatusBar* BarOf(std::uintptr_t handle) { return HostedGadget<CQuonStatusBar>(handle); }
// Turns the null window of a failed creation into handle 0, which the caller can test.
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeStatusBar(std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateStatusBarGadgetSized(parent, style));
}
std::uintptr_t MakeStatusBarEx(void* record) {
    return HandleOf(CreateStatusBarGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::int32_t AddStatusItem(std::uintptr_t bar, const char* text) {
    CQuonStatusBar* b = BarOf(bar);
    return b != nullptr ? b->AddItem(text) : -1;
}
void SetStatusItem(std::uintptr_t bar, std::int32_t index, const char* text) {
    if (CQuonStatusBar* b = BarOf(bar)) b->SetItem(index, text);
}

}  // namespace orv::cmd
