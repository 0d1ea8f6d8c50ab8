/*
 * Turns the messages that controls, menus and the find and replace box send to a window into calls
 * on the window layer's ports. Commands and notices carry an ID, which LookupGuiId maps to an
 * entry; the entry's kind decides what is reported and whether the message is finished. Scroll
 * requests first move the control and then report, with ScrollRequestPosition working out the new
 * place. A result is written only when the function returns true, so the caller must not read it
 * otherwise.
 */
#include "gui/windows/procedure/notifications.h"

#include "gui/windows/core/gui_ids.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/procedure/caption_clicks.h"
#include "gui/windows/window_ports.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/find_replace.h"
#include "platform/win/messages/registered_message.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// `object` is the gadget of a GUI ID whose kind is a gadget's, or a gadget host's hosted control.
void Notify(CQuonWnd& window, GadgetEvent event, void* object, std::intptr_t item = 0) {
    GetWindowPorts().notifyGadget(window, event, static_cast<Gadget*>(object), item);
}

}  // namespace

bool HandleCommand(CQuonWnd& window, win::WPARAM wParam, win::LRESULT* result) {
    const win::WORD code = win::HIWORD(wParam);
    const GuiIdEntry* entry = LookupGuiId(win::LOWORD(wParam));
    if (entry == nullptr) {
        // Menu choices arrive with a high word of 0, so other codes with an unknown ID are left to
        // the default processing without asking the system menu.
        if (code == 0 && HandleSystemMenuCommand(wParam)) {
            *result = 0;
            return true;
        }
        return false;
    }
    switch (entry->kind) {
        case GuiIdKind::MenuItem:
            GetWindowPorts().runMenuItemCommand(static_cast<MenuItem*>(entry->object));
            // The command has run, but false lets the default processing follow; *result stays
            // untouched.
            return false;
        case GuiIdKind::Edit:
            // Other edit notices, such as focus changes, go on to the default processing.
            if (code != win::EN_CHANGE) return false;
            Notify(window, GadgetEvent::EditChanged, entry->object);
            *result = 0;
            return true;
        case GuiIdKind::Button:
            // The gadget reported is the one this host window holds, not the entry's object; a
            // window without one reports nothing.
            if (code == win::BN_CLICKED && window.hostedControl != nullptr)
                Notify(window, GadgetEvent::ButtonClicked, window.hostedControl);
            return false;
        case GuiIdKind::DropBox:
        case GuiIdKind::ListBox:
            // One test serves both kinds, because CBN_SELCHANGE and LBN_SELCHANGE have the same
            // value, 1.
            if (code == win::CBN_SELCHANGE && window.hostedControl != nullptr)
                Notify(window, GadgetEvent::SelectionChanged, window.hostedControl);
            return false;
        default:
            return false;
    }
}

bool HandleNotify(CQuonWnd& window, win::LPARAM lParam, win::LRESULT* result) {
    const auto* header = reinterpret_cast<const win::NMHDR*>(lParam);
    if (header == nullptr) return false;
    const GuiIdEntry* entry = LookupGuiId(static_cast<std::int32_t>(header->idFrom));
    if (entry == nullptr) return false;
    if (entry->kind == GuiIdKind::ToolBar && header->code == win::NM_CLICK) {
        // The item, the command ID of the button clicked, is a signed number in an unsigned field;
        // none (-1) clicks nothing. The button is the one the notice names, not the one under the
        // cursor now: with queued input the cursor may have moved on since the click.
        const auto item = static_cast<std::intptr_t>(reinterpret_cast<const win::NMMOUSE*>(header)->dwItemSpec);
        if (item >= 0) Notify(window, GadgetEvent::ToolBarClicked, entry->object, item);
        return false;
    }
    if (entry->kind == GuiIdKind::Tree && (header->code == win::NM_RETURN || header->code == win::NM_DBLCLK)) {
        // Only Return is reported. The nonzero result for both notices stops the tree control's
        // own handling, which for a double click would expand or collapse the item.
        if (header->code == win::NM_RETURN) Notify(window, GadgetEvent::TreeReturn, entry->object);
        *result = 1;
        return true;
    }
    return false;
}

bool HandleDrawItem(CQuonWnd& window, win::WPARAM wParam, win::LPARAM lParam) {
    auto* item = reinterpret_cast<win::DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr) return false;
    // A wParam of 0 marks a menu as the sender; controls send their ID.
    if (item->CtlType == win::ODT_MENU && wParam == 0) {
        GetWindowPorts().drawOwnerDrawnMenuItem(window, *item);
        return true;
    }
    return item->CtlType == win::ODT_BUTTON;
}

bool HandleMeasureItem(CQuonWnd& window, win::WPARAM wParam, win::LPARAM lParam) {
    // Measuring for a control is left to the default processing.
    if (wParam != 0) return false;
    auto* item = reinterpret_cast<win::MEASUREITEMSTRUCT*>(lParam);
    if (item != nullptr && item->CtlType == win::ODT_MENU) GetWindowPorts().measureOwnerDrawnMenuItem(window, *item);
    return true;
}

void HandleScroll(CQuonWnd& window, win::WPARAM wParam, win::LPARAM lParam) {
    if (window.gadgetKind != GadgetKind::ScrollBar) return;
    auto control = reinterpret_cast<win::HWND>(lParam);
    int min = 0;
    int max = 0;
    // Fails for a message without a scroll-bar control, as a window's own scroll bars send a null
    // lParam; nothing is moved or reported then.
    if (!win::GetScrollRange(control, win::SB_CTL, &min, &max)) return;
    // The thumb's position is read whole from the control: the 16-bit high word of wParam cannot
    // carry a negative position or one past 65535.
    win::SCROLLINFO info{sizeof(win::SCROLLINFO), win::SIF_POS | win::SIF_TRACKPOS, 0, 0, 0, 0, 0};
    win::GetScrollInfo(control, win::SB_CTL, &info);
    // The position is set before the notice goes out, so that the callback reads the new one. The
    // notice is sent even when the position did not change, for instance at an end of the range.
    win::SetScrollPos(control, win::SB_CTL,
                      ScrollRequestPosition(win::LOWORD(wParam), info.nPos, min, max, info.nTrackPos), 1);
    if (window.hostedControl != nullptr) Notify(window, GadgetEvent::ScrollBarScrolled, window.hostedControl);
}

win::UINT FindReplaceMessage() {
    // The number is given out at run time, so it cannot be a case label; it is asked for once and
    // kept, as the same string gives the same number for the whole session.
    static const win::UINT message = win::RegisterWindowMessage(win::FINDMSGSTRING);
    return message;
}

void HandleFindReplace(CQuonWnd& window, win::LPARAM lParam) {
    const auto* record = reinterpret_cast<const win::FINDREPLACE*>(lParam);
    if (record == nullptr || window.findReplace == nullptr) return;
    // Copied first, so that the closing test below does not read the box's record again after the
    // port has run.
    const win::DWORD flags = record->Flags;
    // Of the three actions the last one present wins, and only the replacing ones bring their text.
    FindReplaceReport report;
    if (flags & win::FR_REPLACEALL)
        report.action = 3;
    else if (flags & win::FR_REPLACE)
        report.action = 2;
    else if (flags & win::FR_FINDNEXT)
        report.action = 1;
    // A message that only announces the box's end has no action and reports nothing.
    if (report.action != 0) {
        report.findText = record->lpstrFindWhat;
        if (report.action != 1) report.replaceText = record->lpstrReplaceWith;
        report.searchDown = (flags & win::FR_DOWN) != 0;
        report.matchCase = (flags & win::FR_MATCHCASE) != 0;
        report.wholeWord = (flags & win::FR_WHOLEWORD) != 0;
        GetWindowPorts().reportFindReplace(window, report);
    }
    if (flags & win::FR_DIALOGTERM) {
        // The port runs while window.findReplace is still set; clearing it afterwards makes later
        // messages return at the top.
        GetWindowPorts().destroyFindReplaceBox(window);
        window.findReplace = nullptr;
    }
}

// Line and page steps do not leave min..max, and a position already beyond the end in question
// stays as it is. Requests not listed, such as SB_ENDSCROLL, change nothing.
std::int32_t ScrollRequestPosition(int request, std::int32_t position, std::int32_t min, std::int32_t max,
                                   std::int32_t thumb) {
    switch (request) {
        case win::SB_LINEUP:
            return position > min ? position - 1 : position;
        case win::SB_LINEDOWN:
            return position < max ? position + 1 : position;
        case win::SB_PAGEUP: {
            if (position <= min) return position;
            // From 50 in 0..100 the step is 5, giving 45; from 7 it is 1, giving 6. Steps thus get
            // smaller towards the end. The distance is 64-bit because a range from a large
            // negative to a large positive number overflows 32 bits.
            const std::int64_t distance = std::int64_t{position} - min;  // a tenth of the way, at least one
            return static_cast<std::int32_t>(position - (distance >= 10 ? distance / 10 : 1));
        }
        case win::SB_PAGEDOWN: {
            if (position >= max) return position;
            const std::int64_t distance = std::int64_t{max} - position;
            return static_cast<std::int32_t>(position + (distance >= 10 ? distance / 10 : 1));
        }
        case win::SB_THUMBPOSITION:
        case win::SB_THUMBTRACK:
            // Passed on unchecked against min and max.
            return thumb;
        case win::SB_TOP:
            return min;
        case win::SB_BOTTOM:
            return max;
        default:
            return position;
    }
}

}  // namespace orv::gui
