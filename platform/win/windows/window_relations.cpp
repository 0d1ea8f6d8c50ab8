/*
 * Answers questions about the window tree by following two separate links, parent and owner, under
 * the state's mutex, and moves a window to another parent. The move runs in steps, because hiding
 * and showing send messages and must happen without the mutex: check and hide, then look
 * everything up again and relink, then place and show.
 */
#include "platform/win/windows/window_relations.h"

#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// Counts the window as within itself, so SetParent also refuses a window as its own parent.
bool IsWithin(const Window* window, const Window* ancestor) {
    for (; window != nullptr; window = window->parent)
        if (window == ancestor) return true;
    return false;
}

}  // namespace

HWND GetParent(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return nullptr;
    // WS_POPUP is tested first, so a window with both styles answers its owner, not its parent.
    if (window->style & WS_POPUP) return window->owner != nullptr ? window->owner->handle : nullptr;
    if ((window->style & WS_CHILD) && window->parent != nullptr) return window->parent->handle;
    return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    bool wasVisible = false;
    HWND oldParent = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return nullptr;
        Window* parent = newParent == nullptr ? state.desktop : internal::FindWindowOrFail(state, newParent);
        if (parent == nullptr) return nullptr;
        // Hanging a window below its own descendant would make a loop in the tree, and walks up
        // the parents would never end.
        if (window == state.desktop || IsWithin(parent, window)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        wasVisible = (window->style & WS_VISIBLE) != 0;
        // Kept as a handle, since the old parent's record may be freed while the messages run.
        oldParent = window->parent->handle;
    }
    if (wasVisible) ShowWindow(hwnd, SW_HIDE);
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // The pointers from the first block may be stale by now, as a handler can destroy either
        // window during the hiding.
        Window* window = internal::FindWindowOrFail(state, hwnd);
        Window* parent = newParent == nullptr ? state.desktop : internal::FindWindowOrFail(state, newParent);
        if (window == nullptr || parent == nullptr) return nullptr;
        if (IsWithin(parent, window)) {  // changed meanwhile by the hiding's messages
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Unlinked while the parent field still names the old parent, then linked under the new
        // one.
        internal::UnlinkWindow(*window);
        window->parent = parent;
        window->owner = nullptr;
        internal::LinkNewWindow(*window);
    }
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (wasVisible ? SWP_SHOWWINDOW : 0));
    return oldParent;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* ancestor = internal::FindWindowRecord(state, parent);
    Window* window = internal::FindWindowRecord(state, hwnd);
    if (ancestor == nullptr || window == nullptr) return 0;
    // The walk stops at the first window without WS_CHILD. With a popup P holding child C, C is a
    // child of P, but P is not a child of the desktop.
    while ((window->style & WS_CHILD) && window->parent != nullptr) {
        window = window->parent;
        if (window == ancestor) return 1;
    }
    return 0;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, hwnd);
    if (window == nullptr) return nullptr;
    if (flags != GA_PARENT && flags != GA_ROOT && flags != GA_ROOTOWNER) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The desktop has no parent, and is its own root. Past this line the window's parent is not
    // null.
    if (window == state.desktop) return flags == GA_PARENT ? nullptr : window->handle;
    if (flags == GA_PARENT) return window->parent->handle;
    Window* root = internal::TopLevelAncestor(window);
    // If dialog B is owned by dialog A and A by main window M, a button in B gives M here, but B
    // for GA_ROOT.
    if (flags == GA_ROOTOWNER)
        while (root->owner != nullptr) root = root->owner;
    return root->handle;
}

}  // namespace orv::platform::win
