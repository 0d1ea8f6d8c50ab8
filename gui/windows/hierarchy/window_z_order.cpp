/*
 * Reads and changes the stacking order by asking the system each time; no position is stored here.
 * The counts walk the system's sibling chain, not the runtime's lists, and the step and position
 * moves go through Stack, which places a window directly below another or at either end. Focus and
 * status-bar raising also reach the control that a window hosts.
 */
#include "gui/windows/hierarchy/window_z_order.h"

#include <vector>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/procedure/active_captions.h"
#include "gui/windows/window_ports.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Size and position stay, so the zeros Stack passes for them are ignored; activation is not held
// back.
constexpr win::UINT kStackOnly = win::SWP_NOSIZE | win::SWP_NOMOVE;

void Stack(CQuonWnd& window, win::HWND insertAfter) {
    win::SetWindowPos(window.GetSafeHwnd(), insertAfter, 0, 0, 0, 0, kStackOnly);
}

win::HWND ControlWindow(CQuonWnd& window) {
    if (window.hostedControl == nullptr) return nullptr;
    return GetWindowPorts().hostedControlWindow(window);
}

// The windows from `start` on along the relation, `start` included.
std::int32_t CountChain(win::HWND start, win::UINT relation) {
    std::int32_t count = 0;
    for (win::HWND w = start; w != nullptr; w = win::GetWindow(w, relation)) ++count;
    return count;
}

}  // namespace

std::int32_t GetWindowZ(const CQuonWnd& window) {
    // Starts one above the window, so the top one gives 0 and the third gives 2.
    return CountChain(win::GetWindow(window.GetSafeHwnd(), win::GW_HWNDPREV), win::GW_HWNDPREV);
}

std::int32_t GetWindowSiblingCount(const CQuonWnd& window) {
    return CountChain(win::GetWindow(window.GetSafeHwnd(), win::GW_HWNDFIRST), win::GW_HWNDNEXT);
}

void IncWindowZ(CQuonWnd& window) {
    if (window.IsBarHost()) return;
    if (window.parent != nullptr && TopChild(window.parent) == &window) return;
    win::HWND above = win::GetWindow(window.GetSafeHwnd(), win::GW_HWNDPREV);
    if (above == nullptr) return;
    // With nothing two places up the window goes to the top of its siblings (of its band, for a
    // top-level window: it does not become topmost).
    win::HWND twoAbove = win::GetWindow(above, win::GW_HWNDPREV);
    // With A, B, C, D from the top, moving D up places it below B: A, B, D, C.
    Stack(window, twoAbove != nullptr ? twoAbove : win::HWND_TOP);
}

void DecWindowZ(CQuonWnd& window) {
    if (window.IsBarHost()) return;
    if (win::HWND below = win::GetWindow(window.GetSafeHwnd(), win::GW_HWNDNEXT)) Stack(window, below);
}

// With A, W, C, D from the top, position 2 puts W below C, the second of the others: A, C, W, D.
// Position 3 equals the number of others and gives the bottom.
void SetWindowZ(CQuonWnd& window, std::int32_t position) {
    // The place is counted among the other siblings, so that the window ends at that position
    // whether it moves up or down.
    std::vector<win::HWND> others;
    for (win::HWND w = win::GetWindow(window.GetSafeHwnd(), win::GW_HWNDFIRST); w != nullptr;
         w = win::GetWindow(w, win::GW_HWNDNEXT))
        if (w != window.GetSafeHwnd()) others.push_back(w);
    // Tested before the casts below, where a negative position would turn into a huge one.
    if (position <= 0)
        Stack(window, win::HWND_TOP);
    else if (static_cast<std::size_t>(position) >= others.size())
        Stack(window, win::HWND_BOTTOM);
    else
        Stack(window, others[static_cast<std::size_t>(position) - 1]);
}

void BringWindowToTopOfSiblings(CQuonWnd& window) { win::BringWindowToTop(window.GetSafeHwnd()); }

void SetFocusToWindow(CQuonWnd& window) {
    win::SetFocus(window.GetSafeHwnd());
    // The control comes second, so that it ends up with the keyboard when there is one.
    if (win::HWND control = ControlWindow(window)) win::SetFocus(control);
}

void SetWindowToTopOnClick(CQuonWnd& window, bool on) {
    // The flag is stored inverted: a clear bit lets the window rise.
    if (on)
        window.moreFlags &= static_cast<std::uint16_t>(~kWindowNoRaiseOnClick);
    else
        window.moreFlags |= kWindowNoRaiseOnClick;
}

void RaiseStatusBars(CQuonWnd& window) {
    for (auto* node = window.bars.first; node != nullptr; node = node->next) {
        CQuonWnd& bar = *node->owner;
        if (bar.gadgetKind != GadgetKind::StatusBar) continue;
        if (win::HWND control = ControlWindow(bar)) win::BringWindowToTop(control);
    }
}

}  // namespace orv::gui
