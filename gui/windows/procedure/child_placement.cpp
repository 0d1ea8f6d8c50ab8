#include "gui/windows/procedure/child_placement.h"

#include <algorithm>

#include "gui/windows/objects/quon_wnd.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_coordinates.h"
#include "platform/win/windows/window_placement.h"
#include "platform/win/windows/window_styles.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

CQuonWnd* ParentOf(const CQuonWnd& child) {
    return (child.flags & kWindowChild) ? child.parent : nullptr;
}

// Keeps the cursor's y, in the parent's client coordinates, between `low` and `high`.
void KeepCursorInBand(CQuonWnd& parent, int low, int high) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::ScreenToClient(parent.GetSafeHwnd(), &cursor);
    const int kept = std::clamp(cursor.y, low, std::max(low, high));
    if (kept != cursor.y) services::input::SetMouseYInWindow(kept, parent.Handle());
}

}  // namespace

CQuonWnd* MaximisedChild(const CQuonWnd& window) {
    for (ListNode* node = window.children.first; node != nullptr; node = node->next) {
        CQuonWnd* child = node->OwnerAs<CQuonWnd>();
        if (child->moreFlags & kWindowMaximised) return child;
    }
    return nullptr;
}

void FitMaximisedChild(CQuonWnd& child) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr) return;
    win::RECT client{};
    win::GetClientRect(parent->GetSafeHwnd(), &client);
    // The frame hangs over the parent's client edges; the caption starts at the top.
    const win::RECT inner{client.left + 2, client.top - 4, client.right - 2, client.bottom + 1};
    win::RECT outer = inner;
    win::AdjustWindowRectEx(&outer, child.GetStyle(), 0, child.GetExStyle());
    const int captionDepth = inner.top - outer.top;
    if (inner.top + captionDepth >= inner.bottom - 1) outer.bottom += inner.top + captionDepth - inner.bottom + 1;
    outer.top = inner.top + parent->GetToolBarHeight();
    const int statusBar = parent->GetStatusBarHeight();
    if (statusBar > 0) outer.bottom -= statusBar + 1;
    win::SetWindowPos(child.GetSafeHwnd(), nullptr, outer.left, outer.top, outer.right - outer.left,
                      outer.bottom - outer.top, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void HandleChildSizing(CQuonWnd& child, win::WPARAM edge, win::RECT* rect) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr || rect == nullptr) return;
    win::HWND parentHwnd = parent->GetSafeHwnd();
    win::RECT client{};
    win::GetClientRect(parentHwnd, &client);
    const int top = parent->GetToolBarHeight();
    const int bottom = client.bottom - parent->GetStatusBarHeight();
    win::MapWindowPoints(nullptr, parentHwnd, reinterpret_cast<win::POINT*>(rect), 2);
    if (edge == win::WMSZ_TOP || edge == win::WMSZ_TOPLEFT || edge == win::WMSZ_TOPRIGHT)
        rect->top = std::max<win::LONG>(rect->top, top);
    if (edge == win::WMSZ_BOTTOM || edge == win::WMSZ_BOTTOMLEFT || edge == win::WMSZ_BOTTOMRIGHT)
        rect->bottom = std::min<win::LONG>(rect->bottom, bottom);
    win::MapWindowPoints(parentHwnd, nullptr, reinterpret_cast<win::POINT*>(rect), 2);
    KeepCursorInBand(*parent, top, bottom);
}

void HandleChildMoving(CQuonWnd& child) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr) return;
    win::RECT client{};
    win::GetClientRect(parent->GetSafeHwnd(), &client);
    KeepCursorInBand(*parent, client.top, client.bottom);
}

}  // namespace orv::gui
