/*
 * Keeps the active mark on a path of windows that leads from a top child down through the top
 * child of each. UpdateActiveCaptions asks TopChild where the path starts, clears old marks and
 * then sets new ones level by level. The system's Z order and foreground window decide the path,
 * so they have to be up to date before the update is called.
 */
#include "gui/windows/procedure/active_captions.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/window_ports.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_activation.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

void Mark(CQuonWnd& window, bool active) {
    if (active)
        window.captionState |= kCaptionActive;
    else
        window.captionState &= static_cast<std::uint16_t>(~kCaptionActive);
    GetWindowPorts().repaintSkinnedFrame(window);
}

}  // namespace

CQuonWnd* TopChild(CQuonWnd* window) {
    if (window == nullptr) return ListedWindow(GetWindowList(), win::GetForegroundWindow());
    for (win::HWND child = win::GetWindow(window->GetSafeHwnd(), win::GW_CHILD); child != nullptr;
         child = win::GetWindow(child, win::GW_HWNDNEXT)) {
        CQuonWnd* found = ListedWindow(window->children, child);
        if (found != nullptr && !found->IsBarHost()) return found;
    }
    return nullptr;
}

void ClearActiveCaptions(CQuonWnd* window) {
    const auto& list = window != nullptr ? window->children : GetWindowList();
    for (auto* node = list.first; node != nullptr; node = node->next) {
        CQuonWnd& child = *node->owner;
        // An unmarked child is skipped together with everything below it; the walk reaches deeper
        // marks only through marked parents.
        if (!(child.captionState & kCaptionActive)) continue;
        Mark(child, false);
        ClearActiveCaptions(&child);
    }
}

void UpdateActiveCaptions(CQuonWnd* window) {
    CQuonWnd* top = TopChild(window);
    if (top == nullptr) {
        ClearActiveCaptions(nullptr);
        return;
    }
    // The chain below a marked top child is not looked at; a change further down needs a call for
    // the window where it happened.
    if (top->captionState & kCaptionActive) return;
    ClearActiveCaptions(window);
    for (CQuonWnd* next = top; next != nullptr; next = TopChild(next)) Mark(*next, true);
}

}  // namespace orv::gui
