/*
 * Works out which part of a window a screen point falls on, from the window's rectangles, its
 * styles and the system metrics. DefaultHitTest copies what it needs under the state's mutex, then
 * measures without the lock, going from the client area outwards through scroll bars, sizing
 * edges, caption and menu bar. The first match wins, so the order of the tests settles overlaps.
 */
#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/input/hit_test_internal.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win::internal {
namespace {

bool In(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// A sizing frame's corners reach this far along each edge.
constexpr LONG kCornerReach = 16;

// Expects a point inside `outer`; HTNOWHERE here means only that it is on no edge, and the caller
// goes on. A corner reaches 16 pixels along both of its edges but is no thicker than the frame.
// With the outer corner at (100, 50) and a frame of 4, (110, 52) is HTTOPLEFT, while (120, 52) is
// HTTOP.
LRESULT SizingEdge(const RECT& outer, POINT frame, POINT point) {
    const bool left = point.x < outer.left + frame.x;
    const bool right = point.x >= outer.right - frame.x;
    const bool top = point.y < outer.top + frame.y;
    const bool bottom = point.y >= outer.bottom - frame.y;
    if (!left && !right && !top && !bottom) return HTNOWHERE;
    const bool nearLeft = point.x < outer.left + kCornerReach;
    const bool nearRight = point.x >= outer.right - kCornerReach;
    const bool nearTop = point.y < outer.top + kCornerReach;
    const bool nearBottom = point.y >= outer.bottom - kCornerReach;
    // Corners come before plain edges, which would otherwise claim their points.
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return top ? HTTOP : HTBOTTOM;
}

}  // namespace

LRESULT DefaultHitTest(HWND hwnd, POINT screen) {
    RECT outer{};
    RECT client{};
    DWORD style = 0;
    DWORD exStyle = 0;
    bool menuBar = false;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        if (window == nullptr) return HTNOWHERE;
        outer = ScreenRectOf(*window);
        const RECT inner = ClientRectOf(*window);
        client =
            RECT{outer.left + inner.left, outer.top + inner.top, outer.left + inner.right, outer.top + inner.bottom};
        style = window->style;
        exStyle = window->exStyle;
        // A child window's menu field does not mean a menu bar, so children never report HTMENU.
        menuBar = window->menu != nullptr && !(style & WS_CHILD);
    }
    if (!In(outer, screen)) return HTNOWHERE;
    if (In(client, screen)) return HTCLIENT;
    // The bars lie just outside the client rectangle, right of it and below it. The square where
    // both meet belongs to neither and falls through to the later tests.
    if ((style & WS_VSCROLL) &&
        In(RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom}, screen))
        return HTVSCROLL;
    if ((style & WS_HSCROLL) &&
        In(RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)}, screen))
        return HTHSCROLL;
    const POINT frame = OuterFrameThickness(style, exStyle);
    // A minimized or maximized window cannot be sized by its frame, so its edges fall through to
    // the caption and border tests.
    if ((style & WS_THICKFRAME) && !(style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        const LRESULT edge = SizingEdge(outer, frame, screen);
        if (edge != HTNOWHERE) return edge;
    }
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain
    // border is no caption.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const LONG captionTop = outer.top + frame.y;
        const LONG captionBottom = captionTop + GetSystemMetrics(SM_CYCAPTION);
        if (screen.y >= captionTop && screen.y < captionBottom) {
            const LONG button = GetSystemMetrics(SM_CXSIZE);
            const LONG left = outer.left + frame.x;
            LONG right = outer.right - frame.x;
            if (style & WS_SYSMENU) {
                if (screen.x < left + button) return HTSYSMENU;
                if (screen.x >= right - button) return HTCLOSE;
                right -= button;
                // Either box style reserves both places. With `right` at 296 and buttons 18 wide,
                // close starts at 278, maximize at 260 and minimize at 242.
                if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
                    if (screen.x >= right - button) return HTMAXBUTTON;
                    if (screen.x >= right - 2 * button) return HTMINBUTTON;
                }
            }
            return HTCAPTION;
        }
    }
    if (menuBar && screen.y >= client.top - GetSystemMetrics(SM_CYMENU) && screen.y < client.top &&
        screen.x >= client.left && screen.x < client.right)
        return HTMENU;
    return HTBORDER;
}

}  // namespace orv::platform::win::internal
