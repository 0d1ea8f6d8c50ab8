/*
 * Makes a native button into a gadget that counts its clicks and calls the program back. The style
 * word picks the kind of button, and the check box and radio button makers add their bit before
 * joining the same creation path as the push button. Clicks arrive in OnEvent, which raises the
 * count that the button commands read and clear.
 */
#include "gui/gadgets/buttons/quon_button.h"

#include "gui/windows/objects/window_callbacks.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/button.h"

namespace orv::gui {

namespace win = platform::win;

// Bits above the lowest two play no part: word 5 (binary 101) makes a radio button and word 4 a
// push button.
win::DWORD ButtonStyleOf(std::uint16_t styleWord) {
    if (styleWord & 0x2) return win::BS_AUTOCHECKBOX;  // also with bit 0: no owner-drawn button nobody draws
    if (styleWord & 0x1) return win::BS_AUTORADIOBUTTON;
    return win::BS_PUSHBUTTON;
}

bool CQuonButton::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    return Create("", win::WS_CHILD | win::WS_CLIPSIBLINGS | ButtonStyleOf(styleWord), client, &host, id);
}

void CQuonButton::OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t /*item*/) {
    if (event != GadgetEvent::ButtonClicked) return;
    // Counted before the call, so a callback that reads the hits already finds its own click among
    // them.
    ++hits;
    // The pointer is copied first, so the one that was tested is the one called, even if the
    // member changes meanwhile.
    if (GadgetCallback call = callback) GuardedWindowCallback(host, [&] { call(host.Handle()); });
}

CQuonWnd* CreateButtonGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonButton>(record); }

CQuonWnd* CreateButtonGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateButtonGadget(&record);
}

namespace {

CQuonWnd* CreateShownButton(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    WindowCreationRecord record{};
    record.width = width;
    record.height = height;
    record.parent = parent;
    record.visible = 1;
    record.centre = 1;
    // Only the low 16 bits survive: a style of 0x10002 becomes 0x0002, still a check box.
    record.styleWord = static_cast<std::uint16_t>(style);
    return CreateButtonGadget(&record);
}

}  // namespace

CQuonWnd* CreateCheckBoxGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                    std::int32_t style) {
    return CreateShownButton(width, height, parent, style | 0x2);
}

CQuonWnd* CreateRadioButtonGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                       std::int32_t style) {
    return CreateShownButton(width, height, parent, style | 0x1);
}

}  // namespace orv::gui
