/*
 * Creates windows in two stages. The first checks the class, the parent and the size and adds a
 * hidden record under the state's mutex. The second sends WM_NCCREATE and WM_CREATE without that
 * mutex, since sending takes it again, and then shows the window or sends its first size and move.
 * A handler may destroy the window during these messages, so the handle is looked up again after
 * each step and null is returned once it is gone.
 */
#include <algorithm>
#include <mutex>

#include "platform/win/classes/window_class_internal.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/def_window_proc_internal.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/process.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_destroy_internal.h"
#include "platform/win/windows/window_limits_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace {

// Styles that the window system adds: every top-level window clips its siblings, and an overlapped
// window (neither popup nor child) always has a caption.
DWORD EffectiveStyle(DWORD style) {
    if (style & WS_CHILD) return style;
    style |= WS_CLIPSIBLINGS;
    // A style of 0 thus becomes WS_CLIPSIBLINGS | WS_CAPTION, while WS_POPUP gains only
    // WS_CLIPSIBLINGS.
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
    return style;
}

// Makes the window record, linked into the tree but not told anything yet. Null with the error set.
HWND MakeWindowRecord(DWORD exStyle, const char* className, DWORD style, int x, int y, int width, int height,
                      HWND parent, HMENU menu, HINSTANCE instance) {
    // Must come before the lock: a thread's first call registers its queue under the same mutex,
    // which is not recursive.
    std::shared_ptr<internal::ThreadQueue> queue = internal::CurrentThreadQueue();
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto windowClass =
        internal::FindClassForInstance(state, instance != nullptr ? instance : GetModuleHandle(nullptr), className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Top-level windows are children of the desktop; a parent given for one of them becomes its
    // owner instead.
    Window* parentWindow = state.desktop;
    Window* owner = nullptr;
    if (style & WS_CHILD) {
        if (parent == nullptr) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        parentWindow = internal::FindWindowRecord(state, parent);
    } else if (parent != nullptr) {
        Window* given = internal::FindWindowRecord(state, parent);
        if (given == nullptr) {
            parentWindow = nullptr;
        } else {
            // An owner is itself top-level: when a button inside a window is passed, that window
            // becomes the owner.
            owner = internal::TopLevelAncestor(given);
        }
    }
    if (parentWindow == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    // Checked before the record exists, so a refusal leaves nothing to undo. It also keeps the
    // sums in the rectangle below within an int: x = 2147483647 with width 1 is refused. Negative
    // sizes count as 0.
    if (!internal::FitsWindowLimits(x, y, std::max(width, 0), std::max(height, 0))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Window* window = internal::NewWindowRecord(state);
    window->windowClass = windowClass;
    // FreeWindowRecord takes this count back.
    windowClass->windowCount++;
    window->procedure = windowClass->procedure;
    window->style = EffectiveStyle(style) & ~WS_VISIBLE;  // shown after WM_CREATE
    window->exStyle = exStyle;
    window->instance = instance;
    window->menu = menu;
    window->extraBytes.assign(static_cast<std::size_t>(windowClass->windowExtraBytes), 0);
    window->parent = parentWindow;
    window->owner = owner;
    window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    internal::RecalculateFrame(*window);
    window->threadId = queue->threadId;
    window->queue = queue;
    internal::LinkNewWindow(*window);
    return window->handle;
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    HWND hwnd = MakeWindowRecord(exStyle, className, style, x, y, width, height, parent, menu, instance);
    if (hwnd == nullptr) return nullptr;

    // The handlers see the caller's own style, WS_VISIBLE included, not the adjusted one kept in
    // the record.
    CREATESTRUCT create{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                        windowName, className, exStyle};
    if (internal::CallWindowProcedure(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
        // A refused WM_NCCREATE ends with WM_NCDESTROY alone; WM_DESTROY is not sent.
        if (IsWindow(hwnd)) internal::FinishDestruction(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    if (internal::CallWindowProcedure(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // From WM_CREATE on, failure takes the full path, with WM_DESTROY before WM_NCDESTROY.
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    else
        internal::SendSizeAndMove(hwnd, true, true);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Still true while a window is being destroyed, until its record is freed after WM_NCDESTROY.
BOOL IsWindow(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return internal::FindWindowRecord(state, hwnd) != nullptr;
}

HWND GetDesktopWindow() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.desktop->handle;
}

}  // namespace orv::platform::win
