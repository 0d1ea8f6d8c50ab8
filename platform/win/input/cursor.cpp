/*
 * Keeps the cursor's position, clip rectangle, shape, display count and the mouse capture in one
 * shared PointerState, and finds the window under a point. The calls that use this record lock the
 * window system's mutex themselves, then work through ThePointer; ConfinePoint and WindowAtPoint
 * rely on their caller's lock. A change of capture is recorded under the lock, but the losing
 * window hears of it only after the unlock, since its procedure may call back in here. Standard
 * cursors need no lock: their handles are addresses in a constant table.
 */
#include "platform/win/input/cursor.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "platform/gdi/internal/rect_set.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor_internal.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/system/last_error.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

namespace internal {

PointerState& ThePointer() {
    static PointerState pointer;
    return pointer;
}

// Cuts the desktop down to its overlap with the clip rectangle, then clamps each axis to the last
// pixel inside. With edges 0 and 800, x = 900 becomes 799, because the right edge is excluded.
POINT ConfinePoint(POINT point) {
    State& state = TheState();
    RECT area = state.desktop->rect;
    const PointerState& pointer = ThePointer();
    if (pointer.clipped) {
        area.left = std::max(area.left, pointer.clip.left);
        area.top = std::max(area.top, pointer.clip.top);
        area.right = std::min(area.right, pointer.clip.right);
        area.bottom = std::min(area.bottom, pointer.clip.bottom);
    }
    // A clip rectangle that misses the desktop leaves no pixel to move to, so the point stays as
    // it is. This must precede std::clamp, which is undefined when its upper bound is below its
    // lower one.
    if (area.right <= area.left || area.bottom <= area.top) return point;
    point.x = std::clamp(point.x, area.left, area.right - 1);
    point.y = std::clamp(point.y, area.top, area.bottom - 1);
    return point;
}

namespace {

bool Contains(State& state, const Window& window, POINT screen) {
    const RECT rect = ScreenRectOf(window);
    if (screen.x < rect.left || screen.x >= rect.right || screen.y < rect.top || screen.y >= rect.bottom) return false;
    if (window.windowRegion == nullptr) return true;
    // Region rectangles are relative to the window's top left corner: in a window at x = 100,
    // screen x 130 is tested as 30. A region handle with no record limits nothing.
    auto found = state.regions.find(window.windowRegion);
    return found == state.regions.end() || RectsContain(found->second.rects, screen.x - rect.left, screen.y - rect.top);
}

bool Takes(const Window& window, UINT flags) {
    if ((flags & CWP_SKIPINVISIBLE) && !(window.style & WS_VISIBLE)) return false;
    if ((flags & CWP_SKIPDISABLED) && (window.style & WS_DISABLED)) return false;
    return true;
}

}  // namespace

// Walks down one level of children at a time; `found` is the deepest window accepted so far. At
// each level the first visible child containing the point wins, so the order of the list decides
// between overlapping siblings.
Window* WindowAtPoint(State& state, POINT screen) {
    Window* found = nullptr;
    const std::vector<Window*>* level = &state.desktop->children;
    for (;;) {
        Window* next = nullptr;
        for (Window* child : *level) {
            if (!Takes(*child, CWP_SKIPINVISIBLE) || !Contains(state, *child, screen)) continue;
            next = child;
            break;
        }
        if (next == nullptr) return found;
        // A disabled child ends the search at its parent instead of letting the point through to
        // siblings later in the list. At the top level there is no parent yet, so the result is
        // null.
        if (next->style & WS_DISABLED) return found != nullptr ? found : nullptr;
        found = next;
        // Only the client area holds children.
        const POINT origin = ClientOriginOf(*found);
        const RECT client = ClientRectOf(*found);
        // Brings the point into the coordinates of ClientRectOf. With origin.x 103, client.left 3
        // and client.right 203, screen x 110 gives 10, which lies inside.
        const LONG x = screen.x - origin.x + client.left;
        const LONG y = screen.y - origin.y + client.top;
        if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return found;
        level = &found->children;
    }
}

}  // namespace internal

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return 0;
    std::lock_guard<std::mutex> lock(TheState().mutex);
    *point = internal::ThePointer().cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    internal::ThePointer().cursor = internal::ConfinePoint(POINT{x, y});
    return 1;
}

BOOL ClipCursor(const RECT* rect) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    internal::PointerState& pointer = internal::ThePointer();
    pointer.clipped = rect != nullptr;
    if (rect != nullptr) {
        pointer.clip = *rect;
        // Uses the rectangle stored just above, so the order matters. Freeing the cursor moves
        // nothing.
        pointer.cursor = internal::ConfinePoint(pointer.cursor);
    }
    return 1;
}

int ShowCursor(BOOL show) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    // Calls nest: from 0, two hides give -2, and it takes two shows to bring the cursor back.
    int& count = internal::ThePointer().showCount;
    count += show ? 1 : -1;
    return count;
}

HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return std::exchange(internal::ThePointer().shape, cursor);
}

HCURSOR GetCursor() {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    return internal::ThePointer().shape;
}

BOOL GetCursorInfo(CURSORINFO* info) {
    if (info == nullptr) return 0;
    std::lock_guard<std::mutex> lock(TheState().mutex);
    const internal::PointerState& pointer = internal::ThePointer();
    info->flags = pointer.showCount >= 0 ? CURSOR_SHOWING : 0;
    info->hCursor = pointer.shape;
    info->ptScreenPos = pointer.cursor;
    return 1;
}

namespace {

// The standard cursors' IDs. A standard cursor's handle is the address of its entry here: shared,
// stable for the whole run and never a handle of anything else.
constexpr WORD kStandardCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                       32644, 32645, 32646, 32648, 32649, 32650, 32651};

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name) {
    if (instance == nullptr && IS_INTATOM(name)) {
        // The name is a number packed into a pointer, so it is converted back and never read as
        // text.
        const auto id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
        // Iterates by reference because the handle is the entry's own address; a copy would give
        // the address of a loop variable.
        for (const WORD& standard : kStandardCursorIds)
            if (standard == id) return reinterpret_cast<HCURSOR>(const_cast<WORD*>(&standard));
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

WORD StandardCursorId(HCURSOR cursor) {
    // Compared by address only: the handle is never read unless it is one of the entries.
    for (const WORD& standard : kStandardCursorIds)
        if (reinterpret_cast<HCURSOR>(const_cast<WORD*>(&standard)) == cursor) return standard;
    return 0;
}

HWND SetCapture(HWND hwnd) {
    HWND previous = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        // An unknown window fails before anything changes, so the present capture stays.
        if (internal::FindWindowOrFail(state, hwnd) == nullptr) return nullptr;
        internal::PointerState& pointer = internal::ThePointer();
        // A destroyed window may still be recorded here; it counts as no previous capture and gets
        // no message.
        previous = internal::FindWindowRecord(state, pointer.capture) != nullptr ? pointer.capture : nullptr;
        pointer.capture = hwnd;
    }
    // The new capture is already stored, so a handler calling GetCapture sees it. Capturing again
    // for the same window sends nothing.
    if (previous != nullptr && previous != hwnd)
        internal::CallWindowProcedure(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = nullptr;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        internal::PointerState& pointer = internal::ThePointer();
        if (internal::FindWindowRecord(state, pointer.capture) != nullptr) previous = pointer.capture;
        pointer.capture = nullptr;
    }
    // Sent outside the lock: std::mutex is not recursive, so a handler calling GetCapture would
    // otherwise block on its own thread. The zero lParam says that no window takes over.
    if (previous != nullptr) internal::CallWindowProcedure(previous, WM_CAPTURECHANGED, 0, 0);
    return 1;
}

HWND GetCapture() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    internal::PointerState& pointer = internal::ThePointer();
    if (internal::FindWindowRecord(state, pointer.capture) == nullptr) pointer.capture = nullptr;
    return pointer.capture;
}

HWND WindowFromPoint(POINT point) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::WindowAtPoint(state, point);
    return window != nullptr ? window->handle : nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = internal::FindWindowOrFail(state, parent);
    if (window == nullptr) return nullptr;
    const POINT origin = internal::ClientOriginOf(*window);
    // Compares in screen coordinates and against the whole window, frame included. With a client
    // origin at x = 103 and the window's left edge at 100, client x -2 becomes 101 and still
    // counts as inside the parent.
    const POINT screen{point.x + origin.x, point.y + origin.y};
    const RECT outer = internal::ScreenRectOf(*window);
    if (screen.x < outer.left || screen.x >= outer.right || screen.y < outer.top || screen.y >= outer.bottom)
        return nullptr;
    // Looks one level deep and at rectangles only, without the window regions that WindowAtPoint
    // respects; the first match in the list wins.
    for (Window* child : window->children) {
        if (!internal::Takes(*child, flags)) continue;
        const RECT rect = internal::ScreenRectOf(*child);
        if (screen.x >= rect.left && screen.x < rect.right && screen.y >= rect.top && screen.y < rect.bottom)
            return child->handle;
    }
    return parent;
}

}  // namespace orv::platform::win
