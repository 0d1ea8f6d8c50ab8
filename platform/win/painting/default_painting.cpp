/*
 * Answers the default paint messages and draws the classic window frame. Each drawing path first
 * copies what it needs from the window record under the state's mutex, then draws from that copy
 * with the mutex released. The frame is built from back to front: plain strips around the client
 * area, scroll bars, edges, caption and menu bar. WM_NCPAINT may limit this to a region, while a
 * caption repaint draws the whole frame and can override the active look.
 */
#include <mutex>
#include <optional>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/scroll_bar_internal.h"
#include "platform/win/menus/menu_bar_internal.h"
#include "platform/win/painting/default_caption_internal.h"
#include "platform/win/painting/default_painting_internal.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window_icons_internal.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win::internal {
namespace {

// A copy of the window's state, valid after the mutex is released; when `found` is false the other
// fields keep their defaults.
struct FrameFacts {
    bool found = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT client{};  // window coordinates
    SIZE size{};
    bool active = false;
    HBRUSH background = nullptr;
    std::string text;
    bool menuBar = false;
};

FrameFacts FactsOf(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    FrameFacts facts;
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr) return facts;
    facts.found = true;
    facts.style = window->style;
    facts.exStyle = window->exStyle;
    facts.client = ClientRectOf(*window);
    facts.size = SIZE{RectWidth(window->rect), RectHeight(window->rect)};
    Window* top = TopLevelAncestor(window);
    // A child counts as active when its top-level ancestor is the active window.
    facts.active = top != nullptr && top->handle == state.active;
    facts.background = window->windowClass ? window->windowClass->background : nullptr;
    facts.text = window->text;
    // A child window gets no menu bar, even when its menu field is set.
    facts.menuBar = !(window->style & WS_CHILD) && window->menu != nullptr;
    return facts;
}

// Takes the rectangle by value so that callers can pass temporaries, while FillRect needs an
// address.
void Fill(HDC dc, RECT r, int colourIndex) { FillRect(dc, &r, GetSysColorBrush(colourIndex)); }

// The frame, with the caption drawn active or inactive as `active` says (else as the window is);
// only inside `clip` (screen coordinates) when one is given.
void PaintFrame(HWND hwnd, std::optional<bool> active, HRGN clip = nullptr) {
    const FrameFacts f = FactsOf(hwnd);
    if (!f.found) return;
    HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) return;
    if (clip != nullptr) {
        RECT outer{};
        GetWindowRect(hwnd, &outer);
        HRGN local = CreateRectRgn(0, 0, 0, 0);
        // The caller's region stays unchanged: a copy is shifted from screen to window
        // coordinates. With the window at 100, 50, a region starting at 110, 60 then starts at 10,
        // 10. SelectClipRgn copies the rectangles, so the temporary region can be deleted at once.
        if (CombineRgn(local, clip, nullptr, RGN_COPY) != ERROR) {
            OffsetRgn(local, -outer.left, -outer.top);
            SelectClipRgn(dc, local);
        }
        DeleteObject(local);
    }
    const int w = f.size.cx, h = f.size.cy;
    // Everything outside the client area in the frame colour, then the edges and the caption.
    const RECT sides[4] = {RECT{0, 0, w, f.client.top}, RECT{0, f.client.bottom, w, h},
                           RECT{0, f.client.top, f.client.left, f.client.bottom},
                           RECT{f.client.right, f.client.top, w, f.client.bottom}};
    // The strips leave the client area untouched. For a 200 x 100 window with client 4, 23 to 196,
    // 96 they cover rows 0 to 23, rows 96 to 100, and columns 0 to 4 and 196 to 200 between them.
    for (const RECT& side : sides) Fill(dc, side, COLOR_BTNFACE);
    PaintStandardScrollBars(hwnd, dc, f.client);
    const POINT thick = OuterFrameThickness(f.style, f.exStyle);
    if (thick.x > 0 || thick.y > 0) {
        Fill(dc, RECT{0, 0, w, 1}, COLOR_3DLIGHT);
        Fill(dc, RECT{0, 0, 1, h}, COLOR_3DLIGHT);
        // Drawn after the light edges, so the top right and bottom left corners end up dark.
        Fill(dc, RECT{0, h - 1, w, h}, COLOR_3DDKSHADOW);
        Fill(dc, RECT{w - 1, 0, w, h}, COLOR_3DDKSHADOW);
    }
    // WS_CAPTION combines two style bits; a window with just one of them has a border but no
    // caption, hence the comparison with the whole mask.
    if ((f.style & WS_CAPTION) == WS_CAPTION) {
        CaptionLayout caption;
        caption.toolWindow = (f.exStyle & WS_EX_TOOLWINDOW) != 0;
        const int height = GetSystemMetrics(caption.toolWindow ? SM_CYSMCAPTION : SM_CYCAPTION);
        // The band is one row shorter than the metric: a metric of 19 gives 18 rows.
        caption.band = RECT{thick.x, thick.y, w - thick.x, thick.y + height - 1};
        caption.style = f.style;
        caption.active = active.value_or(f.active);
        caption.text = f.text;
        if (f.style & WS_SYSMENU) caption.icon = CaptionIconOf(hwnd);
        PaintCaption(dc, caption);
    }
    if (f.menuBar)
        PaintMenuBar(hwnd, dc,
                     RECT{f.client.left, f.client.top - GetSystemMetrics(SM_CYMENU), f.client.right, f.client.top});
    ReleaseDC(hwnd, dc);
}

}  // namespace

void RepaintCaption(HWND hwnd, std::optional<bool> active) {
    const FrameFacts f = FactsOf(hwnd);
    if (f.found && (f.style & WS_CAPTION) == WS_CAPTION && IsWindowVisible(hwnd)) PaintFrame(hwnd, active);
}

LRESULT DefaultPaintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // Beginning and ending the paint validates the update region; without it the window
            // would be asked to paint again.
            if (BeginPaint(hwnd, &paint) != nullptr) EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND: {
            const FrameFacts f = FactsOf(hwnd);
            if (!f.found || f.background == nullptr) return 0;
            // The device context has its origin at the client area's corner, so the rectangle is
            // moved to 0, 0. The result 0 reports that the background was not erased.
            const RECT client{0, 0, RectWidth(f.client), RectHeight(f.client)};
            return FillRect(reinterpret_cast<HDC>(wParam), &client, f.background) ? 1 : 0;
        }
        case WM_NCPAINT:
            // wParam 1: the whole frame; otherwise the region (screen coordinates) left to paint.
            PaintFrame(hwnd, std::nullopt, wParam == 1 ? nullptr : reinterpret_cast<HRGN>(wParam));
            return 0;
        default:
            return 0;
    }
}

}  // namespace orv::platform::win::internal
