/*
 * Turns show commands and placement records into changes of a window's style bits, kept normal
 * rectangle and position. A command is first reduced to a target state and an activation flag,
 * then carried out on the window's owner thread. There the record changes under the state's mutex,
 * and the messages and the move go out once the mutex is released. Activation comes last and looks
 * the window up again, because a window procedure may have altered or destroyed it by then.
 * Setting a placement stores its values first and then takes the same show path.
 */
#include "platform/win/placement/window_show_state.h"

#include <algorithm>
#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_placement_internal.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_activation_internal.h"
#include "platform/win/windows/window_limits_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// Where minimised top-level windows are parked when no minimum position was given.
constexpr LONG kParkedPosition = -32000;

// kKeep leaves the minimised or maximised bits as they are; kHidden is dealt with before
// ChangeState is reached.
enum class Target { kHidden, kKeep, kNormal, kMinimized, kMaximized };

struct ShowCommand {
    Target target;
    bool activate;  // an activating command: a top-level window becomes the active window
};

// Leaves `described` untouched for an unknown command, so callers can refuse it before any window
// changes; SetWindowPlacement calls this for that check alone.
bool Describe(int command, ShowCommand& described) {
    switch (command) {
        case SW_HIDE:
            described = {Target::kHidden, false};
            return true;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            described = {Target::kNormal, true};
            return true;  // no start-up information here
        case SW_SHOWNOACTIVATE:
            described = {Target::kNormal, false};
            return true;
        case SW_SHOWMINIMIZED:
            described = {Target::kMinimized, true};
            return true;
        // These two share a description. FollowWithActivation tells them apart by the raw command,
        // as only SW_MINIMIZE hands the activation to another window.
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            described = {Target::kMinimized, false};
            return true;
        case SW_SHOWMAXIMIZED:
            described = {Target::kMaximized, true};
            return true;
        case SW_SHOW:
            described = {Target::kKeep, true};
            return true;
        case SW_SHOWNA:
            described = {Target::kKeep, false};
            return true;
        default:
            return false;
    }
}

// The area a window is parked or maximised in, in the coordinates its own rectangle uses; a
// child's area therefore starts at (0, 0). A window that is not top-level must have its parent
// set.
RECT ParentClientArea(const Window& window) {
    if (internal::IsTopLevel(window)) return internal::WorkArea();
    const RECT client = internal::ClientRectOf(*window.parent);
    return RECT{0, 0, RectWidth(client), RectHeight(client)};
}

// A fixed minimum position wins over both defaults. The position used is written back to the
// record, where GetWindowPlacement reads it, so the mutex must be held.
RECT MinimizedRect(Window& window) {
    POINT at{kParkedPosition, kParkedPosition};
    if (window.minPositionFixed) {
        at = window.minPosition;
    } else if (!internal::IsTopLevel(window)) {
        // With a parent client area 300 high and a minimised height of 24, the child's top is at
        // 276.
        at = POINT{0, ParentClientArea(window).bottom - GetSystemMetrics(SM_CYMINIMIZED)};
    }
    window.minPosition = at;
    return RECT{at.x, at.y, at.x + GetSystemMetrics(SM_CXMINIMIZED), at.y + GetSystemMetrics(SM_CYMINIMIZED)};
}

// For a work area of (0, 0, 1920, 1040) and a frame 4 thick on both axes this gives (-4, -4, 1924,
// 1044). The maximum position is worked out afresh here and replaces one stored by
// SetWindowPlacement.
RECT MaximizedRect(Window& window) {
    const RECT area = ParentClientArea(window);
    const POINT frame = internal::OuterFrameThickness(window.style, window.exStyle);
    window.maxPosition = POINT{area.left - frame.x, area.top - frame.y};
    return RECT{area.left - frame.x, area.top - frame.y, area.right + frame.x, area.bottom + frame.y};
}

// Moves the window record into the target state: style bits, the kept normal rectangle and the
// rectangle to place it at. False when the window is in that state already.
bool ChangeState(Window& window, Target target, RECT& placed) {
    const bool minimized = (window.style & WS_MINIMIZE) != 0;
    const bool maximized = (window.style & WS_MAXIMIZE) != 0;
    // Switching the target sends the restore through the maximised case, which keeps normalRect
    // because the window is still minimised at that point.
    if (target == Target::kNormal && minimized && window.restoreToMaximized) target = Target::kMaximized;
    switch (target) {
        case Target::kMinimized:
            if (minimized) return false;
            // A maximised window's rect is the enlarged one, and its normalRect already holds the
            // rectangle to restore, so only a normal window saves it here.
            if (!maximized) window.normalRect = window.rect;
            window.restoreToMaximized = maximized;
            window.style = (window.style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            placed = MinimizedRect(window);
            return true;
        case Target::kMaximized:
            if (maximized && !minimized) return false;
            // A minimised window's rect is its parked place; saving that would make a later
            // restore put the window there, for instance at (-32000, -32000).
            if (!minimized) window.normalRect = window.rect;
            window.restoreToMaximized = false;
            window.style = (window.style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            placed = MaximizedRect(window);
            return true;
        case Target::kNormal:
            if (!minimized && !maximized) return false;
            window.restoreToMaximized = false;
            window.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            placed = window.normalRect;
            return true;
        // kKeep ends here: no state change, so only the visibility can differ.
        default:
            return false;
    }
}

// Decides everything under the mutex and sends only after releasing it: a window procedure that
// calls IsIconic, say, locks the same non-recursive mutex. Returns the earlier visibility as 0 or
// 1, and 0 for a window that is gone.
LRESULT ShowOnOwnerThread(HWND hwnd, ShowCommand command) {
    bool wasVisible = false;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    RECT placed{};
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowRecord(state, hwnd);
        if (window == nullptr) return 0;
        // The desktop window counts as visible and is left unchanged by every command.
        if (window == state.desktop) return 1;
        wasVisible = (window->style & WS_VISIBLE) != 0;
        if (command.target == Target::kHidden) {
            if (!wasVisible) return 0;
            // `placed` is still all zero here, so the move and size must be masked out. The
            // minimised or maximised bits stay, and a later SW_SHOW brings the window back in that
            // state.
            flags |= SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE;
        } else {
            if (!wasVisible) flags |= SWP_SHOWWINDOW;
            // The state bits are set before any message goes out. When nothing changes, `placed`
            // stays zero and the flags below keep it from collapsing the window to an empty
            // rectangle at (0, 0).
            if (ChangeState(*window, command.target, placed))
                flags |= SWP_FRAMECHANGED;
            else
                flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
    }
    const bool visibilityChanges = (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
    if (!visibilityChanges && !(flags & SWP_FRAMECHANGED)) return wasVisible;
    if (visibilityChanges) internal::CallWindowProcedure(hwnd, WM_SHOWWINDOW, (flags & SWP_SHOWWINDOW) ? 1 : 0, 0);
    internal::SetWindowPosOnOwnerThread(hwnd, nullptr, placed.left, placed.top, RectWidth(placed), RectHeight(placed),
                                        flags);
    return wasVisible;
}

// Moves the activation and the focus after the window was shown, hidden or minimised.
void FollowWithActivation(HWND hwnd, int command, ShowCommand described, bool wasVisible) {
    bool topLevel = false;
    bool visible = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Looked up again, since the messages just sent may have destroyed the window or changed
        // its visibility.
        Window* window = internal::FindWindowRecord(state, hwnd);
        if (window == nullptr || window == state.desktop) return;
        topLevel = internal::IsTopLevel(*window);
        visible = (window->style & WS_VISIBLE) != 0;
    }
    if (described.target == Target::kHidden) {
        // Hiding a window that was hidden already leaves activation and focus where they are.
        if (!wasVisible) return;
        internal::ActivateOtherWindow(hwnd);
        internal::MoveFocusOutOf(hwnd);
    } else if (command == SW_MINIMIZE) {
        internal::ActivateOtherWindow(hwnd);
    } else if (described.activate && topLevel && visible) {
        internal::ActivateWindow(hwnd);
    }
}

// With the mutex held: the window, or null with the error set, for a placement call.
Window* FindForPlacement(State& state, HWND hwnd, const WINDOWPLACEMENT* placement) {
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return nullptr;
    // The caller must set length before reading a placement as well as before setting one. The
    // handle is checked first, so a bad handle reports its own error even with a null placement.
    if (placement == nullptr || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return window;
}

}  // namespace

BOOL ShowWindow(HWND hwnd, int command) {
    ShowCommand described{};
    if (!Describe(command, described)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Showing and activation run as one piece of work on the owner thread, with the earlier
    // visibility carried from the first step to the second.
    return static_cast<BOOL>(internal::RunOnOwnerThread(hwnd, [=]() -> LRESULT {
        const LRESULT wasVisible = ShowOnOwnerThread(hwnd, described);
        FollowWithActivation(hwnd, command, described, wasVisible != 0);
        return wasVisible;
    }));
}

BOOL IsIconic(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && (window->style & WS_MINIMIZE) != 0;
}

// False for a window minimised from maximised, as minimising clears WS_MAXIMIZE and keeps the fact
// in restoreToMaximized.
BOOL IsZoomed(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && (window->style & WS_MAXIMIZE) != 0;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = FindForPlacement(state, hwnd, placement);
    if (window == nullptr) return 0;
    const bool minimized = (window->style & WS_MINIMIZE) != 0;
    const bool maximized = (window->style & WS_MAXIMIZE) != 0;
    placement->flags =
        (window->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0) | (window->minPositionFixed ? WPF_SETMINPOSITION : 0);
    placement->showCmd = minimized ? SW_SHOWMINIMIZED : maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = window->minPosition;
    placement->ptMaxPosition = window->maxPosition;
    // normalRect is not updated when a normal window moves, so for that state the live rectangle
    // is the right answer.
    placement->rcNormalPosition = (minimized || maximized) ? window->normalRect : window->rect;
    return 1;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (FindForPlacement(state, hwnd, placement) == nullptr) return 0;
        ShowCommand described{};
        if (!Describe(static_cast<int>(placement->showCmd), described)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const RECT& r = placement->rcNormalPosition;
        // The differences are taken in 64 bits: left -2000000000 and right 2000000000 give
        // 4000000000, which would overflow a LONG. An inverted rectangle counts as size 0.
        if (!internal::FitsWindowLimits(r.left, r.top, std::max(0LL, static_cast<long long>(r.right) - r.left),
                                        std::max(0LL, static_cast<long long>(r.bottom) - r.top))) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
    }
    // The later steps work from this copy, so a handler that writes to the caller's record midway
    // cannot alter them.
    const WINDOWPLACEMENT wanted = *placement;
    return static_cast<BOOL>(internal::RunOnOwnerThread(hwnd, [hwnd, wanted]() -> LRESULT {
        bool normal = false;
        bool parkedElsewhere = false;
        {
            State& state = TheState();
            std::lock_guard<std::mutex> lock(state.mutex);
            // The mutex was released after the checks, so the window may be gone by now.
            Window* window = internal::FindWindowOrFail(state, hwnd);
            if (window == nullptr) return 0;
            window->normalRect = wanted.rcNormalPosition;
            window->maxPosition = wanted.ptMaxPosition;
            if (wanted.flags & WPF_SETMINPOSITION) {
                window->minPosition = wanted.ptMinPosition;
                window->minPositionFixed = true;
            }
            normal = !(window->style & (WS_MINIMIZE | WS_MAXIMIZE));
            // Only a window that is minimised already needs moving; one minimised by showCmd below
            // picks up the stored position in MinimizedRect.
            parkedElsewhere = (window->style & WS_MINIMIZE) && (wanted.flags & WPF_SETMINPOSITION);
            // Set before ShowWindow, which reads it: a minimised window given
            // WPF_RESTORETOMAXIMIZED and SW_SHOWNORMAL comes back maximised.
            if (window->style & WS_MINIMIZE) window->restoreToMaximized = (wanted.flags & WPF_RESTORETOMAXIMIZED) != 0;
        }
        const RECT& r = wanted.rcNormalPosition;
        if (normal)
            internal::SetWindowPosOnOwnerThread(hwnd, nullptr, r.left, r.top, RectWidth(r), RectHeight(r),
                                                SWP_NOZORDER | SWP_NOACTIVATE);
        else if (parkedElsewhere)
            internal::SetWindowPosOnOwnerThread(hwnd, nullptr, wanted.ptMinPosition.x, wanted.ptMinPosition.y, 0, 0,
                                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(hwnd, static_cast<int>(wanted.showCmd));
        {
            State& state = TheState();
            std::lock_guard<std::mutex> lock(state.mutex);
            Window* window = internal::FindWindowRecord(state, hwnd);
            // Minimising sets restoreToMaximized from the state the window left, so the wanted
            // flag is applied again. A normal window given SW_SHOWMINIMIZED with
            // WPF_RESTORETOMAXIMIZED thus restores to maximised later.
            if (window != nullptr && (window->style & WS_MINIMIZE))
                window->restoreToMaximized = (wanted.flags & WPF_RESTORETOMAXIMIZED) != 0;
        }
        return 1;
    }));
}

}  // namespace orv::platform::win
