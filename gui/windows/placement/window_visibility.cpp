/*
 * Changes the show state of windows and keeps their maximised children in step. Restoring,
 * maximising and minimising first set the state and then go through SetWindowVisible, which shows
 * the window and one maximised child at each level below it. That child is looked up in the
 * children list each time, not remembered. The modal state is separate: a mark on a top-level
 * window together with the enabled state of the whole top-level list.
 */
#include "gui/windows/placement/window_visibility.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

CQuonWnd* FirstZoomedChild(const CQuonWnd& window) {
    for (auto* node = window.children.first; node != nullptr; node = node->next) {
        auto* child = node->owner;
        if (child->IsZoomed()) return child;
    }
    return nullptr;
}

}  // namespace

void SetWindowVisible(CQuonWnd& window, bool visible, bool activate) {
    if (visible) {
        for (CQuonWnd* w = &window; w != nullptr; w = FirstZoomedChild(*w))
            w->ShowWindow(activate ? win::SW_SHOW : win::SW_SHOWNA);
        return;
    }
    if ((window.flags & kWindowChild) && window.IsZoomed()) return;
    window.ShowWindow(win::SW_HIDE);
}

void RestoreWindow(CQuonWnd& window) {
    window.ShowWindow(win::SW_RESTORE);
    SetWindowVisible(window, true, false);
}

void MaximizeWindow(CQuonWnd& window) {
    if (window.parent != nullptr) {
        CQuonWnd* zoomed = FirstZoomedChild(*window.parent);
        if (zoomed == &window) {
            SetWindowVisible(window, true, false);
            return;
        }
        // FirstZoomedChild reports just the first maximised child in list order, so with two of
        // them it could go on finding the old one.
        if (zoomed != nullptr) zoomed->ShowWindow(win::SW_RESTORE);
    }
    window.ShowWindow(win::SW_MAXIMIZE);
    SetWindowVisible(window, true, false);
}

void MinimizeWindow(CQuonWnd& window) {
    window.ShowWindow(win::SW_SHOWMINIMIZED);
    SetWindowVisible(window, true, false);
}

bool SetWindowModal(CQuonWnd& window, bool on) {
    if (window.parent != nullptr) return false;
    const bool modal = (window.moreFlags & kWindowModal) != 0;
    // Turning modal off for a window that is not modal leaves another window's modal state alone.
    if (on == modal) return true;
    for (auto* node = GetWindowList().first; node != nullptr; node = node->next) {
        auto* other = node->owner;
        // Turning it on while another window is modal moves the mark: the other one loses it and
        // is disabled, this one is enabled.
        const bool enable = !on || other == &window;
        if (on && other == &window)
            other->moreFlags |= kWindowModal;
        else
            other->moreFlags &= static_cast<std::uint16_t>(~kWindowModal);
        win::EnableWindow(other->GetSafeHwnd(), enable);
    }
    return true;
}

}  // namespace orv::gui
