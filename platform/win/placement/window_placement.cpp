/*
 * Moves, resizes, restacks, shows and hides windows, and answers questions about their place.
 * SetWindowPos hands the request to the window's owner thread, where it is completed and checked,
 * offered to the window procedure with WM_WINDOWPOSCHANGING, applied, and reported with
 * WM_WINDOWPOSCHANGED. The mutex is held while state is read or changed but released around both
 * messages, so whatever was learnt before the first message is looked up or checked again after
 * it. ApplyPlacement also marks what must be repainted.
 */
#include "platform/win/placement/window_placement.h"

#include <algorithm>
#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation_internal.h"
#include "platform/win/placement/window_placement_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_limits_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::RectList;
using internal::State;
using internal::TheState;
using internal::Window;

namespace {

bool IsSpecialInsertAfter(HWND insertAfter) {
    return insertAfter == HWND_TOP || insertAfter == HWND_BOTTOM || insertAfter == HWND_TOPMOST ||
           insertAfter == HWND_NOTOPMOST;
}

// Whether `insertAfter` can place the window: a special value or a sibling. Sets the error if not.
bool CheckInsertAfter(State& state, const Window& window, HWND insertAfter) {
    // The special values are not windows, so they must be accepted before the table is searched.
    if (IsSpecialInsertAfter(insertAfter)) return true;
    Window* after = internal::FindWindowOrFail(state, insertAfter);
    if (after == nullptr) return false;
    if (after->parent != window.parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// Makes the plan without applying it and compares it with the present order and extended style;
// the style counts because restacking can change it even when the order stays the same. Placing a
// window after itself is no change.
bool WouldRestack(State& state, Window& window, HWND insertAfter) {
    if (insertAfter == window.handle) return false;
    internal::Restacking plan = internal::PlanRestacking(state, window, insertAfter);
    return plan.order != window.parent->children || plan.exStyle != window.exStyle;
}

// The placement request completed with the window's current values where the flags keep them, and
// with show or hide dropped when the window already is so. False (error set) for a bad request.
bool NormaliseRequest(State& state, Window& window, WINDOWPOS& pos) {
    const RECT& rect = window.rect;
    // Filling in the kept values lets the later checks compare plain numbers without looking at
    // these flags.
    if (pos.flags & SWP_NOMOVE) {
        pos.x = rect.left;
        pos.y = rect.top;
    }
    if (pos.flags & SWP_NOSIZE) {
        pos.cx = RectWidth(rect);
        pos.cy = RectHeight(rect);
    }
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    const bool visible = (window.style & WS_VISIBLE) != 0;
    // Show wins when both are asked for. For a visible window with both flags, hide is dropped
    // here and show on the next line, leaving neither.
    if (pos.flags & SWP_SHOWWINDOW) pos.flags &= ~SWP_HIDEWINDOW;
    if (visible) pos.flags &= ~SWP_SHOWWINDOW;
    if (!visible) pos.flags &= ~SWP_HIDEWINDOW;
    if (!(pos.flags & SWP_NOZORDER)) {
        if (!CheckInsertAfter(state, window, pos.hwndInsertAfter)) return false;
        // From here on a clear SWP_NOZORDER means that the stacking really changes, which
        // ChangesAnything relies on.
        if (!WouldRestack(state, window, pos.hwndInsertAfter)) pos.flags |= SWP_NOZORDER;
    }
    return true;
}

// Expects a request completed by NormaliseRequest: otherwise x = 0 with SWP_NOMOVE would look like
// a move for a window at 50. SWP_FRAMECHANGED counts even when nothing moves, because the frame
// has to be worked out again.
bool ChangesAnything(const Window& window, const WINDOWPOS& pos) {
    const RECT& rect = window.rect;
    return pos.x != rect.left || pos.y != rect.top || pos.cx != RectWidth(rect) || pos.cy != RectHeight(rect) ||
           !(pos.flags & SWP_NOZORDER) || (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
}

// Applies the placement that WM_WINDOWPOSCHANGING left and returns the placement to report.
WINDOWPOS ApplyPlacement(State& state, Window& window, WINDOWPOS pos) {
    WINDOWPOS done = pos;
    // A copy, since window.rect is overwritten below while the old rectangle is still needed for
    // repainting and for the report.
    RECT before = window.rect;
    const RECT clientBefore = internal::ClientRectInParent(window);
    const bool wasShown = (window.style & WS_VISIBLE) != 0;
    if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
        // A kept value comes from the old rectangle and not from pos, whose numbers the window
        // procedure may have altered while leaving the flag set.
        int x = (pos.flags & SWP_NOMOVE) ? before.left : pos.x;
        int y = (pos.flags & SWP_NOMOVE) ? before.top : pos.y;
        int cx = (pos.flags & SWP_NOSIZE) ? RectWidth(before) : std::max(pos.cx, 0);
        int cy = (pos.flags & SWP_NOSIZE) ? RectHeight(before) : std::max(pos.cy, 0);
        window.rect = RECT{x, y, x + cx, y + cy};
        // A top-level window of another size shows other pixels, painted or not.
        if (internal::IsTopLevel(window) && (cx != RectWidth(before) || cy != RectHeight(before))) {
            ++window.pixelVersion;
            ++window.surfaceVersion;
        }
    }
    if (!(pos.flags & SWP_NOZORDER) && pos.hwndInsertAfter != window.handle) {
        // Checked again because the window procedure may have named another window, or the sibling
        // may have gone while the mutex was free. A place that is no longer valid leaves the order
        // as it was, and the rest of the placement still goes ahead.
        bool valid = IsSpecialInsertAfter(pos.hwndInsertAfter);
        if (!valid) {
            Window* after = internal::FindWindowRecord(state, pos.hwndInsertAfter);
            valid = after != nullptr && after->parent == window.parent;
        }
        if (valid) {
            // Planned afresh, as the siblings may have been restacked since the request was
            // checked.
            internal::Restacking plan = internal::PlanRestacking(state, window, pos.hwndInsertAfter);
            window.parent->children = plan.order;
            window.exStyle = plan.exStyle;
        }
    }
    if (pos.flags & SWP_SHOWWINDOW) window.style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) window.style &= ~WS_VISIBLE;
    if (pos.flags & SWP_FRAMECHANGED) {
        // The client area follows the styles only now, so a style change made before shows here;
        // when it resized or moved the client area, the default handling tells the window so.
        internal::RecalculateFrame(window);
        const RECT clientNow = internal::ClientRectInParent(window);
        if (RectWidth(clientNow) != RectWidth(clientBefore) || RectHeight(clientNow) != RectHeight(clientBefore))
            window.clientResized = true;
        if (clientNow.left != clientBefore.left || clientNow.top != clientBefore.top) window.clientMoved = true;
    }

    // Taken after the frame was recalculated, so a client area resized by a style change alone
    // also reaches the repaint choice below.
    const RECT clientAfter = internal::ClientRectInParent(window);
    const bool shown = (window.style & WS_VISIBLE) != 0;
    // A child draws on its top-level window's surface: where it was is painted over by what lies
    // there now, and where it goes it paints itself (a top-level window keeps its own pixels).
    const bool child = !internal::IsTopLevel(window) && window.parent != nullptr && !(pos.flags & SWP_NOREDRAW);
    const bool moved = window.rect.left != before.left || window.rect.top != before.top;
    if (child && wasShown) {
        // A child 100 wide that moves 30 to the right uncovers the 30 columns at its old left
        // edge. A hidden child uncovers its whole old shape, so nothing is subtracted.
        RectList uncovered = internal::ShapeAt(state, window, before);
        if (shown)
            uncovered = internal::CombineRects(uncovered, internal::ShapeAt(state, window, window.rect),
                                               internal::SetOperation::kDiff);
        if (!uncovered.empty()) internal::InvalidateUncoveredArea(state, *window.parent, uncovered);
    }
    // The first case that fits wins. A window just shown is repainted as a whole and one just
    // hidden drops its pending updates. A child that moved, resized or not, is repainted as a
    // whole because its pixels do not travel with it on the shared surface. Otherwise a changed
    // client size passes the old client rectangle on, and a top-level window that only moved needs
    // nothing.
    if (!wasShown && shown) {
        internal::InvalidateShownWindow(state, window);
    } else if (wasShown && !shown) {
        internal::DiscardUpdateRegions(window);
    } else if (child && shown && moved) {
        internal::InvalidateShownWindow(state, window);
    } else if (RectWidth(clientAfter) != RectWidth(clientBefore) ||
               RectHeight(clientAfter) != RectHeight(clientBefore)) {
        internal::InvalidateResizedWindow(state, window, RECT{0, 0, RectWidth(clientBefore), RectHeight(clientBefore)});
    }

    const RECT& after = window.rect;
    // The report carries the rectangle the window really has, not the one asked for.
    done.x = after.left;
    done.y = after.top;
    done.cx = RectWidth(after);
    done.cy = RectHeight(after);
    // The flags are added when position or size turned out the same, so a receiver of
    // WM_WINDOWPOSCHANGED can trust them: a move from 50 to 50 is reported with SWP_NOMOVE.
    if (after.left == before.left && after.top == before.top) done.flags |= SWP_NOMOVE;
    if (RectWidth(after) == RectWidth(before) && RectHeight(after) == RectHeight(before)) done.flags |= SWP_NOSIZE;
    return done;
}

}  // namespace

namespace internal {

// Runs the whole placement, including both messages, and returns 0 with the error set when the
// request is refused. The window procedure may call back into functions that lock the mutex, so
// neither message is sent while it is held.
BOOL SetWindowPosOnOwnerThread(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    State& state = TheState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        if (window == state.desktop) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        if (!NormaliseRequest(state, *window, pos)) return 0;
        if (!FitsWindowLimits(pos.x, pos.y, pos.cx, pos.cy)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        // A request that changes nothing succeeds without sending any message.
        if (!ChangesAnything(*window, pos)) return 1;
    }
    // The procedure gets the address of pos, so its edits to position, size, order or flags are
    // what gets applied below.
    if (!(pos.flags & SWP_NOSENDCHANGING))
        CallWindowProcedure(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    WINDOWPOS done;
    bool stoppedShowing = false;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Looked up anew: the procedure may have destroyed the window, and the pointer from the
        // first block must not be used again.
        Window* window = FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        // The window's own answer to the change may not take it past the limits either.
        if (!FitsWindowLimits(pos.x, pos.y, std::max(pos.cx, 0), std::max(pos.cy, 0))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        done = ApplyPlacement(state, *window, pos);
        // Hidden, or minimised (its frame changes with the minimised style already set).
        stoppedShowing = IsTopLevel(*window) && ((done.flags & SWP_HIDEWINDOW) ||
                                                 ((done.flags & SWP_FRAMECHANGED) && (window->style & WS_MINIMIZE)));
    }
    // Off the display before the call that hid it returns.
    if (stoppedShowing) GetDisplayPorts().withdraw();
    // Sends the report from ApplyPlacement, not the request. The placement already stands, so the
    // procedure's answer is ignored.
    CallWindowProcedure(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    return 1;
}

}  // namespace internal

// The arguments are captured by value, so the call does not depend on this stack frame when it
// runs on another thread.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    return static_cast<BOOL>(internal::RunOnOwnerThread(
        hwnd, [=] { return internal::SetWindowPosOnOwnerThread(hwnd, insertAfter, x, y, width, height, flags); }));
}

BOOL IsWindowVisible(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // One hidden ancestor is enough to make the window invisible, even if its own style says
    // visible.
    for (Window* window = internal::FindWindowRecord(state, hwnd); window != nullptr; window = window->parent)
        if (!(window->style & WS_VISIBLE)) return 0;
    // The loop also ends at once for an unknown handle, so a second lookup tells that case from a
    // window whose ancestors are all visible.
    return internal::FindWindowRecord(state, hwnd) != nullptr;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return 0;
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *rect = internal::ScreenRectOf(*window);
    return 1;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return nullptr;
    if (relation == GW_OWNER) return window->owner != nullptr ? window->owner->handle : nullptr;
    if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front()->handle;
    // GW_OWNER and GW_CHILD are the two highest relations and were answered above. What passes
    // this test is one of the four sibling relations, so the default case below can only be
    // GW_HWNDPREV.
    if (relation > GW_CHILD) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A window without a parent has no siblings; null is returned with no error set here.
    if (window->parent == nullptr) return nullptr;
    const std::vector<Window*>& siblings = window->parent->children;
    // Relies on every window being in its parent's list; at + 1 would not be valid otherwise. The
    // list runs from the top down, so the next window is the one below.
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
        case GW_HWNDFIRST:
            return siblings.front()->handle;
        case GW_HWNDLAST:
            return siblings.back()->handle;
        case GW_HWNDNEXT:
            return (at + 1 == siblings.end()) ? nullptr : (*(at + 1))->handle;
        default:
            return (at == siblings.begin()) ? nullptr : (*(at - 1))->handle;  // GW_HWNDPREV
    }
}

}  // namespace orv::platform::win
