// The presses on a window's frame that a person makes with a real mouse: the move and size loops
// and the caption buttons, driven by the mouse messages the display's input makes.

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/mouse_size_move_internal.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::win::internal {

namespace {

// Turns a left press on a window's frame into a move, a size or a caption button's command.
// PressFrame sorts the press by hit-test area and sends WM_SYSCOMMAND for the caption and edges;
// RunMouseSizeMove takes such a command and runs the drag. Both the drag and the caption buttons
// wait in FollowLeftButton, a nested message loop that holds the mouse capture. Messages sent or
// dispatched on the way can destroy the window, so IsWindow is asked again after them.
bool IsMouseMove(UINT message) { return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE; }
bool IsLeftRelease(UINT message) { return message == WM_LBUTTONUP || message == WM_NCLBUTTONUP; }

// The screen point of a mouse message: client coordinates of its window, or the screen's for the
// non-client ones.
POINT ScreenPointOf(const MSG& msg) {
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Client coordinates shift with the window as it is dragged; screen points stay comparable
    // with the point of the press.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) ClientToScreen(msg.hwnd, &point);
    return point;
}

// Keeps a proposed size at least the smallest a window may be sized to, holding the edges that
// are not dragged.
void KeepLargeEnough(RECT& rect, WPARAM edge) {
    const LONG width = GetSystemMetrics(SM_CXMINTRACK), height = GetSystemMetrics(SM_CYMINTRACK);
    const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    if (RectWidth(rect) < width) {
        // The dragged side gives way. With a minimum of 120, a left edge dragged to make 300..350
        // becomes 230..350, and the right edge stays at 350.
        if (left)
            rect.left = rect.right - width;
        else
            rect.right = rect.left + width;
    }
    if (RectHeight(rect) < height) {
        if (top)
            rect.top = rect.bottom - height;
        else
            rect.bottom = rect.top + height;
    }
}

// The command of a caption button, for the window's state and style; 0 when the button does
// nothing (its box style is missing).
WPARAM CommandOfButton(HWND hwnd, WPARAM hit) {
    const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
    switch (hit) {
        case HTMINBUTTON:
            return (style & WS_MINIMIZEBOX) ? SC_MINIMIZE : 0;
        case HTMAXBUTTON:
            if (!(style & WS_MAXIMIZEBOX)) return 0;
            // The same button restores a window that is already maximised.
            return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
        case HTCLOSE:
            return SC_CLOSE;
        default:
            return 0;
    }
}

// A press on a caption button: the command runs when the button is released over the same button.
void PressButton(HWND hwnd, WPARAM hit) {
    const WPARAM command = CommandOfButton(hwnd, hit);
    if (command == 0) return;
    // Moves are swallowed, as only the place of the release matters here.
    const std::optional<POINT> release = FollowLeftButton(hwnd, [](POINT) {});
    if (!release || !IsWindow(hwnd)) return;
    const LPARAM at = MAKELPARAM(static_cast<unsigned>(release->x), static_cast<unsigned>(release->y));
    // The window is asked again what lies under the release, so letting go elsewhere cancels the
    // press.
    if (static_cast<WPARAM>(SendMessage(hwnd, WM_NCHITTEST, 0, at)) != hit) return;
    SendMessage(hwnd, WM_SYSCOMMAND, command, at);
}

}  // namespace

std::optional<POINT> FollowLeftButton(HWND hwnd, const std::function<void(POINT)>& moved) {
    SetCapture(hwnd);
    std::optional<POINT> release;
    MSG msg{};
    for (;;) {
        const BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) {
            // GetMessage has taken WM_QUIT off the queue; posting it again with its exit code lets
            // the program's outer loop end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (IsMouseMove(msg.message)) {
            moved(ScreenPointOf(msg));
        } else if (IsLeftRelease(msg.message)) {
            release = ScreenPointOf(msg);
            break;
        } else {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // A handler run by `moved` or by the dispatch may have destroyed the window or taken the
        // capture; the follow then ends without a release point.
        if (!IsWindow(hwnd) || GetCapture() != hwnd) break;
    }
    // The capture may belong to another window by now, and that one must keep it.
    if (GetCapture() == hwnd) ReleaseCapture();
    return release;
}

// A corner sets two of the flags and moves two sides: WMSZ_TOPLEFT with offset (-10, 5) takes 10
// off left and adds 5 to top. No minimum size is applied.
RECT SizedRect(RECT rect, WPARAM edge, POINT offset) {
    const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    if (left) rect.left += offset.x;
    if (right) rect.right += offset.x;
    if (top) rect.top += offset.y;
    if (bottom) rect.bottom += offset.y;
    return rect;
}

bool ProposeAndPlace(HWND hwnd, bool sizing, WPARAM edge, RECT proposed) {
    // SendMessage returns only after the window procedure has run, so the handler can edit this
    // local rectangle through lParam.
    SendMessage(hwnd, sizing ? WM_SIZING : WM_MOVING, sizing ? edge : 0, reinterpret_cast<LPARAM>(&proposed));
    if (!IsWindow(hwnd)) return false;
    // SetWindowPos takes a child's position in its parent's client coordinates; the rectangle is
    // mapped as its two corner points.
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD)
        MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&proposed), 2);
    // With SWP_NOSIZE on a move, a handler of WM_MOVING can change the position but not the size.
    SetWindowPos(hwnd, nullptr, proposed.left, proposed.top, RectWidth(proposed), RectHeight(proposed),
                 SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? 0 : SWP_NOSIZE));
    return true;
}

bool PressFrame(HWND hwnd, WPARAM hit, LPARAM point) {
    if (GetCapture() != nullptr) return false;
    if (hit == static_cast<WPARAM>(HTCAPTION)) {
        if (IsZoomed(hwnd)) return false;
        // The hit-test value travels in the low four bits, 0xF010 | 2 = 0xF012, where
        // RunMouseSizeMove looks for it.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | static_cast<WPARAM>(HTCAPTION), point);
        return true;
    }
    if (hit >= static_cast<WPARAM>(HTLEFT) && hit <= static_cast<WPARAM>(HTBOTTOMRIGHT)) {
        // The HT* edges and the WMSZ_* edges run in the same order, so a shift converts them:
        // HTBOTTOMRIGHT gives 17 - 10 + 1 = 8, WMSZ_BOTTOMRIGHT, and the command 0xF008.
        SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - static_cast<WPARAM>(HTLEFT) + WMSZ_LEFT), point);
        return true;
    }
    if (hit == static_cast<WPARAM>(HTMINBUTTON) || hit == static_cast<WPARAM>(HTMAXBUTTON) ||
        hit == static_cast<WPARAM>(HTCLOSE)) {
        PressButton(hwnd, hit);
        // The press counts as handled even when the button has no command or the release cancelled
        // it.
        return true;
    }
    return false;
}

void RunMouseSizeMove(HWND hwnd, WPARAM command, LPARAM point) {
    const bool sizing = (command & 0xFFF0) == SC_SIZE;
    const WPARAM edge = command & 0x000F;
    // An SC_MOVE without HTCAPTION in its low bits, or an SC_SIZE without an edge, starts no loop
    // and sends no messages.
    if (sizing ? (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) : edge != static_cast<WPARAM>(HTCAPTION)) return;
    RECT start{};
    if (!GetWindowRect(hwnd, &start)) return;
    const POINT grab{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    FollowLeftButton(hwnd, [&](POINT cursor) {
        // Measured from the press, and applied to the starting rectangle, so changes a handler
        // makes to one proposal do not build up in the next.
        const POINT offset{cursor.x - grab.x, cursor.y - grab.y};
        RECT proposed{};
        if (sizing) {
            proposed = SizedRect(start, edge, offset);
            // The minimum is applied before WM_SIZING, so the window's handler has the last word
            // on the size.
            KeepLargeEnough(proposed, edge);
        } else {
            proposed =
                RECT{start.left + offset.x, start.top + offset.y, start.right + offset.x, start.bottom + offset.y};
        }
        if (!ProposeAndPlace(hwnd, sizing, edge, proposed)) return;
    });
    if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace orv::platform::win::internal
