// The tool bar commands. A window that hosts no tool bar, or an index that names no button, changes
// nothing and reads -1 (the button makers), 0, false or null.
#include "gen/commands/gadget_bars.h"
#include "gui/gadgets/bars/quon_tool_bar.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/common_controls/tool_bar.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// The item commands look the tool bar up afresh and test for null before touching it, so a bar
// closed between two commands is found missing rather than used through an old pointer.
CQuonToolBar* BarOf(std::uintptr_t handle) { return HostedGadget<CQuonToolBar>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }
WinImage* ImageOf(std::uintptr_t handle) { return WinImageFromHandle(handle); }

}  // namespace

std::uintptr_t MakeToolBar(std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateToolBarGadgetSized(parent, style));
}
// The cast is unchecked: the caller must pass a WindowCreationRecord, or null if the creation
// accepts one.
std::uintptr_t MakeToolBarEx(void* record) {
    return HandleOf(CreateToolBarGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::int32_t MakeToolBarTextButton(std::uintptr_t toolbar, const char* text) {
    CQuonToolBar* bar = BarOf(toolbar);
    return bar != nullptr ? bar->AddTextButton(text) : -1;
}
std::int32_t MakeToolBarImageButton(std::uintptr_t toolbar, std::uintptr_t image) {
    CQuonToolBar* bar = BarOf(toolbar);
    // The image handle is turned into its object only once the bar is known to exist.
    return bar != nullptr ? bar->AddImageButton(ImageOf(image)) : -1;
}
std::int32_t InsertToolBarButton(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    return bar != nullptr ? bar->InsertButton(index) : -1;
}
void SetToolBarItemText(std::uintptr_t toolbar, const char* text, std::int32_t index) {
    if (CQuonToolBar* bar = BarOf(toolbar)) bar->SetItemText(text, index);
}
void GetToolBarItemText(char** result, std::uintptr_t toolbar, std::int32_t index) {
    // Without a slot to write to there is nothing to answer, so the bar is not even looked up.
    if (result == nullptr) return;
    *result = nullptr;
    // The slot was cleared first, so a window without a tool bar gives null and not whatever the
    // caller's pointer held before.
    if (CQuonToolBar* bar = BarOf(toolbar)) *result = bar->GetItemText(index);
}
void SetToolBarItemImage(std::uintptr_t toolbar, std::uintptr_t image, std::int32_t index) {
    if (CQuonToolBar* bar = BarOf(toolbar)) bar->SetItemImage(ImageOf(image), index);
}
std::uintptr_t GetToolBarItemImage(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    // A missing bar and a missing image both end as null here, so the single test below covers the
    // two cases.
    WinImage* image = bar != nullptr ? bar->GetItemImage(index) : nullptr;
    return image != nullptr ? image->Handle() : 0;
}
void SetToolBarItemActive(std::uintptr_t toolbar, std::int32_t active, std::int32_t index) {
    if (CQuonToolBar* bar = BarOf(toolbar)) bar->SetItemState(index, win::TBSTATE_ENABLED, SwitchOn(active));
}
std::int32_t GetToolBarItemActive(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    return bar != nullptr ? SwitchResult(bar->GetItemActive(index)) : 0;
}
void SetToolBarItemVisible(std::uintptr_t toolbar, std::int32_t visible, std::int32_t index) {
    // The state bit means hidden, not visible, so the switch is inverted: visible on clears
    // TBSTATE_HIDDEN and visible off sets it.
    if (CQuonToolBar* bar = BarOf(toolbar)) bar->SetItemState(index, win::TBSTATE_HIDDEN, !SwitchOn(visible));
}
std::int32_t GetToolBarItemVisible(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    return bar != nullptr ? SwitchResult(bar->GetItemVisible(index)) : 0;
}
std::int32_t GetToolBarItemHitCount(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    // ButtonAt gives null for an index that names no button, so one null covers a missing bar and
    // a missing button.
    ToolBarButton* button = bar != nullptr ? bar->ButtonAt(index) : nullptr;
    if (button == nullptr) return 0;
    // Reading also clears, so the count must be copied before the reset: with 3 hits stored this
    // call returns 3, and a second call with no hit in between returns 0.
    const std::int32_t hits = button->hits;
    button->hits = 0;
    return hits;
}
void ResetToolBarItem(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    // Drops the hits counted so far without reporting them; the button's other fields stay as they
    // are.
    if (ToolBarButton* button = bar != nullptr ? bar->ButtonAt(index) : nullptr) button->hits = 0;
}
void SetToolBarItemCallback(std::uintptr_t toolbar, void* callback, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    // The address is cast unchecked, so it must be a function with the signature of
    // ToolBarCallback, and it must stay loaded for as long as the button holds it.
    if (ToolBarButton* button = bar != nullptr ? bar->ButtonAt(index) : nullptr)
        button->callback = reinterpret_cast<ToolBarCallback>(callback);
}
std::uintptr_t GetToolBarItemCallback(std::uintptr_t toolbar, std::int32_t index) {
    CQuonToolBar* bar = BarOf(toolbar);
    ToolBarButton* button = bar != nullptr ? bar->ButtonAt(index) : nullptr;
    // A button that has no callback also reads 0, so 0 does not tell whether the button exists.
    return button != nullptr ? reinterpret_cast<std::uintptr_t>(button->callback) : 0;
}
void KillToolBarItem(std::uintptr_t toolbar, std::int32_t index) {
    if (CQuonToolBar* bar = BarOf(toolbar)) bar->KillItem(index);
}

}  // namespace orv::cmd
