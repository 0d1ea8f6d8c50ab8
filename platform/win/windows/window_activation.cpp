/*
 * Tracks the active top-level window and the focus window, both kept in the shared State, and
 * sends the messages that announce a change of either. Public calls check the handle and then go
 * through ActivateWindow or MoveFocus, which do the switching. The state's mutex is held only in
 * short blocks and released before a message is sent, since a window procedure may call back into
 * these functions. Records are therefore looked up again by handle after messages, as a handler
 * may have destroyed a window or moved the focus.
 */
#include "platform/win/windows/window_activation.h"

#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_activation_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// With the mutex held: the handle when it names a live window, else null.
HWND Live(State& state, HWND hwnd) { return internal::FindWindowRecord(state, hwnd) != nullptr ? hwnd : nullptr; }

// A window counts as within itself, and a null window is within nothing. The walk follows parents,
// not owners, so an owned window is not within its owner. The caller holds the mutex.
bool IsWithin(const Window* window, const Window* ancestor) {
    for (; window != nullptr; window = window->parent)
        if (window == ancestor) return true;
    return false;
}

// Looks at the window's own style bits only, not its ancestors'. The caller holds the mutex.
bool IsCandidateForActivation(const Window& window) {
    return (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) && !window.destroying;
}

// Takes the mutex itself, so it must be called without it. A window that is gone counts as not
// minimized.
bool IsMinimized(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && (window->style & WS_MINIMIZE) != 0;
}

// Moves the focus to `hwnd` (null for none) with WM_KILLFOCUS and WM_SETFOCUS; the caller has
// checked that the window may have it. Returns the previous focus window.
HWND MoveFocus(HWND hwnd) {
    HWND previous = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        previous = Live(state, state.focus);
        if (previous == hwnd) return previous;
        // Recorded before WM_KILLFOCUS goes out, so GetFocus in that handler already answers the
        // new window.
        state.focus = hwnd;
    }
    if (previous != nullptr) SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    bool stillFocused = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The WM_KILLFOCUS handler may have moved the focus on or destroyed `hwnd`; WM_SETFOCUS is
        // then skipped, so that a window is not told of a focus it no longer has.
        stillFocused = hwnd != nullptr && state.focus == hwnd && Live(state, hwnd) != nullptr;
    }
    if (stillFocused) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

}  // namespace

namespace internal {

// Raises the new window, tells the old one that it loses activation, records the change, then
// tells the new one. While the old window handles its messages, state.active still names it. Null
// only deactivates. Returns the window that was active before, which is `hwnd` itself when nothing
// changes.
HWND ActivateWindow(HWND hwnd, WORD how) {
    HWND previous = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        previous = Live(state, state.active);
        if (previous == hwnd) return previous;
    }
    if (hwnd != nullptr) SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (previous != nullptr) {
        SendMessage(previous, WM_NCACTIVATE, 0, 0);
        // The low word says how the activation changes, the high word is 1 for a minimized window.
        SendMessage(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsMinimized(previous) ? 1 : 0),
                    reinterpret_cast<LPARAM>(hwnd));
    }
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Live gives null if a handler has destroyed `hwnd` by now, so a dead handle is not
        // recorded as active.
        state.active = Live(state, hwnd);
    }
    if (hwnd != nullptr) {
        SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
        SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsMinimized(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(previous));
    }
    bool focusOutside = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* focus = FindWindowRecord(state, state.focus);
        Window* active = FindWindowRecord(state, state.active);
        // Checked after WM_ACTIVATE, so a focus which that handler placed inside the new active
        // window is kept and only one left outside is dropped.
        focusOutside = focus != nullptr && (active == nullptr || !IsWithin(focus, active));
    }
    if (focusOutside) MoveFocus(nullptr);
    return previous;
}

// Does nothing unless `leaving` is the active window. Its owner is the first choice, then the
// first suitable window in the desktop's list; if none is found, `next` stays null and no window
// is active afterwards.
void ActivateOtherWindow(HWND leaving) {
    HWND next = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.active != leaving) return;
        Window* window = FindWindowRecord(state, leaving);
        if (window != nullptr && window->owner != nullptr && IsCandidateForActivation(*window->owner)) {
            next = window->owner->handle;
        } else {
            for (Window* other : state.desktop->children) {
                if (other == window || !IsCandidateForActivation(*other)) continue;
                if (window != nullptr && window->destroying && other->owner == window) continue;  // goes with it
                next = other->handle;
                break;
            }
        }
    }
    ActivateWindow(next);
}

// Acts only when the focus is on the window or a descendant. A child passes the focus to its
// parent unless that is being destroyed; a top-level window leaves no heir, so the focus is
// cleared.
void MoveFocusOutOf(HWND hwnd) {
    HWND heir = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        Window* focus = FindWindowRecord(state, state.focus);
        if (window == nullptr || focus == nullptr || !IsWithin(focus, window)) return;
        if (!IsTopLevel(*window) && window->parent != nullptr && !window->parent->destroying)
            heir = window->parent->handle;
    }
    if (heir != nullptr)
        SetFocus(heir);
    else
        MoveFocus(nullptr);
}

}  // namespace internal

// A child's handle stands for its top-level ancestor; null deactivates the active window.
HWND SetActiveWindow(HWND hwnd) {
    if (hwnd != nullptr) {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return nullptr;
        Window* top = internal::TopLevelAncestor(window);
        if (top == nullptr) {  // the desktop
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        hwnd = top->handle;
    }
    return internal::ActivateWindow(hwnd);
}

HWND GetActiveWindow() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return Live(state, state.active);
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (hwnd == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // SetActiveWindow returns null both on failure and when no window was active before, so the
    // last error is cleared here to tell the two apart.
    SetLastError(ERROR_SUCCESS);
    SetActiveWindow(hwnd);
    if (GetLastError() != ERROR_SUCCESS) return 0;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    Window* top = internal::TopLevelAncestor(window);
    // A handler may have activated another window meanwhile, so success is read from the state.
    return top != nullptr && state.active == top->handle;
}

// One active window serves as the foreground window too.
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) {
    if (hwnd == nullptr) return MoveFocus(nullptr);
    HWND top = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return nullptr;
        if (window == state.desktop) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A disabled ancestor blocks the focus as well: an enabled button in a disabled dialog
        // gets null, and nothing is sent.
        for (Window* w = window; w != nullptr; w = w->parent)
            if (w->style & WS_DISABLED) return nullptr;
        top = internal::TopLevelAncestor(window)->handle;
        if (state.active == top) top = nullptr;  // already active
    }
    if (top != nullptr) internal::ActivateWindow(top);
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The activation messages may have led to the window's destruction.
        if (internal::FindWindowRecord(state, hwnd) == nullptr) return nullptr;
    }
    return MoveFocus(hwnd);
}

HWND GetFocus() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return Live(state, state.focus);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // `!enable` turns any nonzero value into false, so enabling an enabled window compares
        // false with false and returns without a message.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable) window->style &= ~WS_DISABLED;
    }
    if (enable) {
        SendMessage(hwnd, WM_ENABLE, 1, 0);
        return wasDisabled;
    }
    // Sent before WS_DISABLED is set, so the window ends its modes while still enabled; its
    // handler may destroy the window, hence the new lookup below.
    SendMessage(hwnd, WM_CANCELMODE, 0, 0);
    bool dropFocus = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowRecord(state, hwnd);
        if (window == nullptr) return wasDisabled;
        window->style |= WS_DISABLED;
        Window* focus = internal::FindWindowRecord(state, state.focus);
        dropFocus = focus != nullptr && IsWithin(focus, window);
    }
    // The focus goes to no window rather than to the parent.
    if (dropFocus) MoveFocus(nullptr);
    SendMessage(hwnd, WM_ENABLE, 0, 0);
    return wasDisabled;
}

// Reads the window's own style alone: a child of a disabled parent can still answer true, though
// SetFocus refuses it.
BOOL IsWindowEnabled(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && !(window->style & WS_DISABLED);
}

BOOL BringWindowToTop(HWND hwnd) {
    bool topLevel = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        topLevel = internal::IsTopLevel(*window);
    }
    // Needed for a top-level window too, since ActivateWindow returns before raising one that is
    // already active.
    if (!SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) return 0;
    if (topLevel) internal::ActivateWindow(hwnd);
    return 1;
}

}  // namespace orv::platform::win
