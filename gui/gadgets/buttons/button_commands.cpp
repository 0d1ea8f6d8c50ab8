// The button commands. A window that hosts no button changes nothing and reads 0 (a text command
// writes no text).
#include <algorithm>
#include <string>

#include "gen/commands/gadget_buttons.h"
#include "gui/gadgets/buttons/quon_button.h"
#include "gui/windows/objects/command_access.h"
#include "platform/win/controls/button.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_text.h"

namespace orv::cmd {

using namespace orv::gui;
namespace win = platform::win;

namespace {

// Null covers a window that hosts no button; the commands below test for it before using the
// control.
CQuonButton* ButtonOf(std::uintptr_t handle) { return HostedGadget<CQuonButton>(handle); }
std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

}  // namespace

std::uintptr_t MakeButtonWindowEx(void* record) {
    return HandleOf(CreateButtonGadget(static_cast<const WindowCreationRecord*>(record)));
}
std::uintptr_t MakeButtonWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    // The style passes through unchanged, so its low bits still choose the kind: 0 makes a push
    // button, 2 a check box.
    return HandleOf(CreateButtonGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeCheckBoxWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateCheckBoxGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeRadioButtonWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                     std::int32_t style) {
    return HandleOf(CreateRadioButtonGadgetSized(width, height, parent, style));
}

void SetButtonActive(std::uintptr_t button, std::int32_t active) {
    // This acts on the control's own window and not on the host, so the host itself stays enabled.
    if (CQuonButton* b = ButtonOf(button)) win::EnableWindow(b->GetSafeHwnd(), SwitchOn(active) ? 1 : 0);
}
std::int32_t GetButtonActive(std::uintptr_t button) {
    CQuonButton* b = ButtonOf(button);
    return b != nullptr ? SwitchResult(win::IsWindowEnabled(b->GetSafeHwnd()) != 0) : 0;
}
void SetButtonCheck(std::uintptr_t button, std::int32_t checked) {
    // The switch is reduced to 0 or 1, so this command cannot set the third, indeterminate state;
    // GetButtonCheck reads any nonzero state as on.
    if (CQuonButton* b = ButtonOf(button)) b->SetCheck(SwitchOn(checked) ? 1 : 0);
}
std::int32_t GetButtonCheck(std::uintptr_t button) {
    CQuonButton* b = ButtonOf(button);
    return b != nullptr ? SwitchResult(b->GetCheck() != 0) : 0;
}
void SetButtonText(std::uintptr_t button, const char* text) {
    if (CQuonButton* b = ButtonOf(button)) win::SetWindowText(b->GetSafeHwnd(), text);
}
void GetButtonText(char** result, std::uintptr_t button) {
    CQuonButton* b = ButtonOf(button);
    if (b == nullptr) return;
    // The clamp keeps a negative length from turning into a huge unsigned size.
    std::string text(static_cast<std::size_t>(std::max(win::GetWindowTextLength(b->GetSafeHwnd()), 0)), '\0');
    // The count passed to GetWindowText includes the ending null: for the text OK the size is 2
    // and the count 3, and the null lands on the string's own terminator. The reported length can
    // exceed what is copied, so the string is then cut to the returned count.
    if (!text.empty())
        text.resize(static_cast<std::size_t>(
            win::GetWindowText(b->GetSafeHwnd(), text.data(), static_cast<int>(text.size()) + 1)));
    // A button without text still reaches this line and gives empty text, while a missing button
    // returned earlier.
    GiveGadgetText(result, text);
}
std::int32_t GetButtonHit(std::uintptr_t button) {
    CQuonButton* b = ButtonOf(button);
    if (b == nullptr) return 0;
    // Reading clears the count: after 2 clicks this returns 2, and 0 on the next call unless the
    // button was clicked again.
    const std::int32_t hits = b->hits;
    b->hits = 0;
    return hits;
}
void SetButtonCallback(std::uintptr_t button, void* callback) {
    // A null callback switches the calls off, since OnEvent tests it; the hits go on counting.
    if (CQuonButton* b = ButtonOf(button)) b->callback = reinterpret_cast<GadgetCallback>(callback);
}
std::uintptr_t GetButtonCallback(std::uintptr_t button) {
    CQuonButton* b = ButtonOf(button);
    return b != nullptr ? reinterpret_cast<std::uintptr_t>(b->callback) : 0;
}

}  // namespace orv::cmd
