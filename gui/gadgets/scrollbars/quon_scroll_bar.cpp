/*
 * Keeps a scroll bar's range and position both in the control and in the gadget's own fields, with
 * live telling which position counts. Setters write the fields first and touch the control only
 * while live is true. Disabling copies the control's position into the fields before emptying the
 * bar, and enabling writes the fields back.
 */
#include "gui/gadgets/scrollbars/quon_scroll_bar.h"

#include "gui/windows/objects/window_callbacks.h"
#include "gui/windows/placement/window_visibility.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar.h"

namespace orv::gui {

namespace win = platform::win;

bool CQuonScrollBar::CreateControl(CQuonWnd& host, const win::RECT& client, win::UINT id, std::uint16_t styleWord) {
    const win::DWORD orientation = (styleWord & 0x1) ? win::SBS_VERT : win::SBS_HORZ;
    return Create(win::WS_CHILD | win::WS_CLIPSIBLINGS | orientation, client, &host, id);
}

void CQuonScrollBar::OnEvent(CQuonWnd& host, GadgetEvent event, std::intptr_t /*item*/) {
    if (event == GadgetEvent::ScrollBarShown) {
        // Reads the current position and sets it again, which also passes it through the range
        // limits.
        ReapplyPos();
        return;
    }
    if (event != GadgetEvent::ScrollBarScrolled) return;
    if (GadgetCallback call = callback) GuardedWindowCallback(host, [&] { call(host.Handle()); });
}

std::int32_t CQuonScrollBar::GetScrollBarPos() { return live ? GetScrollPos() : position; }

void CQuonScrollBar::SetScrollBarPos(std::int32_t value) {
    if (value < minimum) value = minimum;
    // Testing the maximum last lets it win over a higher minimum: with minimum 10 and maximum 5, a
    // value of 7 becomes 10, then 5.
    if (value > maximum) value = maximum;
    position = value;
    if (live) SetScrollPos(value, true);
}

void CQuonScrollBar::SetRange(std::int32_t low, std::int32_t high) {
    minimum = low;
    maximum = high;
    if (live) SetScrollRange(low, high, true);
}

void CQuonScrollBar::Enable(bool on) {
    if (on) {
        // The mask names range and position only, so the page field's 0 is ignored.
        SetScrollInfo(
            win::SCROLLINFO{sizeof(win::SCROLLINFO), win::SIF_RANGE | win::SIF_POS, minimum, maximum, 0, position, 0});
        live = true;
        return;
    }
    CQuonWnd* shown = host;
    const bool wasVisible = shown != nullptr && shown->IsWindowVisible();
    if (shown != nullptr) SetWindowVisible(*shown, true, false);
    // This must come before the bar is emptied, and while live is still true, so that the
    // control's own position is saved. On a second disabling live is already false and the stored
    // position is kept.
    position = GetScrollBarPos();
    // SIF_DISABLENOSCROLL makes the empty range show as a disabled bar instead of hiding it.
    SetScrollInfo(win::SCROLLINFO{sizeof(win::SCROLLINFO), win::SIF_RANGE | win::SIF_POS | win::SIF_DISABLENOSCROLL, 0,
                                  0, 0, 0, 0});
    live = false;
    if (shown != nullptr && !wasVisible) SetWindowVisible(*shown, false, false);
}

CQuonWnd* CreateScrollBarGadget(const WindowCreationRecord* record) { return CreateGadget<CQuonScrollBar>(record); }

CQuonWnd* CreateScrollBarGadgetSized(std::int32_t width, std::int32_t height, std::uintptr_t parent,
                                     std::int32_t style) {
    const WindowCreationRecord record = SizedGadgetRecord(width, height, parent, style);
    return CreateScrollBarGadget(&record);
}

}  // namespace orv::gui
