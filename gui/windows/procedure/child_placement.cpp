/*
 * Keeps child windows inside their parent's client area and clear of its docked bars. The placing
 * functions measure the parent's client rectangle and bar heights anew on each call, so no state
 * is kept here. FitMaximisedChild and LiftMinimisedChild move the child themselves.
 * PlaceZoomedChild, KeepBelowParentsBars and HandleChildSizing instead edit, in place, the record
 * that the system is about to apply. During a user's drag the cursor is held back as well, through
 * KeepCursorInBand. A child without a usable parent is left alone.
 */
#include "gui/windows/procedure/child_placement.h"

#include <algorithm>

#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/objects/window_list.h"
#include "gui/windows/placement/window_geometry.h"
#include "platform/mfc/wnd.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_relations.h"
#include "services/input/input_state.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The parent pointer counts only under the child flag; callers take null as nothing to do.
CQuonWnd* ParentOf(const CQuonWnd& child) { return (child.flags & kWindowChild) ? child.parent : nullptr; }

// Keeps the cursor's y, in the parent's client coordinates, between `low` and `high`.
void KeepCursorInBand(CQuonWnd& parent, int low, int high) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::ScreenToClient(parent.GetSafeHwnd(), &cursor);
    // std::clamp needs low <= high, which fails when the bars leave no room: low 30 and high 10
    // become the band 30..30.
    const int kept = std::clamp(cursor.y, low, std::max(low, high));
    if (kept != cursor.y) services::input::SetMouseYInWindow(kept, parent.Handle());
}

}  // namespace

// Goes by the window's own maximised bit, not by the system's zoomed state, which PlaceZoomedChild
// asks for in addition.
CQuonWnd* MaximisedChild(const CQuonWnd& window) {
    for (auto* node = window.children.first; node != nullptr; node = node->next) {
        CQuonWnd* child = node->owner;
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
    // With a frame depth of 23 above and 4 at the other sides, a 600 by 400 client gives inner 2,
    // -4, 598, 401 and outer -2, -27, 602, 405. A tool bar of 28 then puts the top at 24, and a
    // status bar of 20 puts the bottom at 384.
    win::RECT outer = inner;
    win::AdjustWindowRectEx(&outer, child.GetStyle(), 0, child.GetExStyle());
    const int captionDepth = inner.top - outer.top;
    // In a very low parent the bottom is pushed down so that it stays below the caption: with
    // depth 23 and inner.bottom 11, 19 >= 10 holds and 9 is added.
    if (inner.top + captionDepth >= inner.bottom - 1) outer.bottom += inner.top + captionDepth - inner.bottom + 1;
    outer.top = inner.top + parent->GetToolBarHeight();
    const int statusBar = parent->GetStatusBarHeight();
    if (statusBar > 0) outer.bottom -= statusBar + 1;
    win::SetWindowPos(child.GetSafeHwnd(), nullptr, outer.left, outer.top, RectWidth(outer), RectHeight(outer),
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void PlaceZoomedChild(CQuonWnd& child, win::WINDOWPOS& pos) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr || !(child.moreFlags & kWindowMaximised)) return;
    CQuonWnd* firstZoomed = nullptr;
    for (auto* node = parent->children.first; node != nullptr && firstZoomed == nullptr; node = node->next)
        if (win::IsZoomed(node->owner->GetSafeHwnd())) firstZoomed = node->owner;
    // Only the first zoomed child in list order is adjusted; the others keep the placement the
    // system proposed.
    if (firstZoomed != &child) return;
    pos.x = -4;
    pos.y = parent->GetToolBarHeight() - 4;
    if (child.flags & kWindowFrameless) {
        // With a depth of 23 the top moves down by 25 and the height shrinks by the same 25, so
        // the bottom edge stays where it was.
        const int top = -GetStyleFrameWidths(child).top;  // the caption and frame above the client area
        pos.y += top + 2;
        pos.cy -= top + 2;
    }
}

void KeepBelowParentsBars(CQuonWnd& window, win::WINDOWPOS& pos) {
    if (window.IsBarHost() || !(win::GetWindowLongPtr(window.GetSafeHwnd(), win::GWL_STYLE) & win::WS_CHILD)) return;
    // The system parent decides, also while a new window does not know its parent object yet.
    auto* parent =
        dynamic_cast<CQuonWnd*>(platform::mfc::CWnd::FromHandlePermanent(win::GetParent(window.GetSafeHwnd())));
    if (parent == nullptr) return;
    // Whether a bar host of that kind lies below the window in Z order.
    auto hostBelow = [&](const CQuonWnd& bar, GadgetKind kind) {
        // GW_HWNDNEXT walks down the Z order from the bar; siblings that are not in the parent's
        // bar list are passed over.
        for (win::HWND next = win::GetWindow(bar.GetSafeHwnd(), win::GW_HWNDNEXT); next != nullptr;
             next = win::GetWindow(next, win::GW_HWNDNEXT)) {
            const CQuonWnd* below = ListedWindow(parent->bars, next);
            if (below != nullptr && below->gadgetKind == kind) return true;
        }
        return false;
    };
    // The lowest bar: a status bar with no tool bar below it, or a tool bar with no status bar below
    // it; a later bar of the list stands for an earlier one.
    for (auto* node = parent->bars.first; node != nullptr; node = node->next) {
        // If the status bar lies above the tool bar, the tool bar is chosen, and the other way
        // round. With no docked bars, pos keeps its order.
        const CQuonWnd& bar = *node->owner;
        if ((bar.gadgetKind == GadgetKind::StatusBar && !hostBelow(bar, GadgetKind::ToolBar)) ||
            (bar.gadgetKind == GadgetKind::ToolBar && !hostBelow(bar, GadgetKind::StatusBar)))
            pos.hwndInsertAfter = bar.GetSafeHwnd();
    }
}

void LiftMinimisedChild(CQuonWnd& child) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr) return;
    const int statusBar = parent->GetStatusBarHeight();
    if (statusBar <= 0) return;
    win::RECT client{};
    win::GetClientRect(parent->GetSafeHwnd(), &client);
    win::RECT rect{};
    // With a client bottom of 600 and a status bar of 20, a child whose bottom is at 579 stays,
    // while one at 580 or lower moves up by 20.
    if (!GetWindowRectangle(child, rect, false) || rect.bottom < client.bottom - statusBar) return;
    win::SetWindowPos(child.GetSafeHwnd(), nullptr, rect.left, rect.top - statusBar, 0, 0,
                      win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void HandleChildSizing(CQuonWnd& child, win::WPARAM edge, win::RECT* rect) {
    CQuonWnd* parent = ParentOf(child);
    if (parent == nullptr || rect == nullptr) return;
    win::HWND parentHwnd = parent->GetSafeHwnd();
    win::RECT client{};
    win::GetClientRect(parentHwnd, &client);
    const int top = parent->GetToolBarHeight();
    const int bottom = client.bottom - parent->GetStatusBarHeight();
    // The system's rectangle is in screen coordinates, the limits are in the parent's, so it is
    // mapped there and back. Only the edge being dragged is limited; the opposite one must not
    // move.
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
    // Unlike sizing, moving allows the whole client height, the strips of the bars included.
    KeepCursorInBand(*parent, client.top, client.bottom);
}

}  // namespace orv::gui
