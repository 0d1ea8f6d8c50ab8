/*
 * Gives the controls their common ways to reach the parent and to paint. The paint helpers build
 * on Fill, which takes a system colour index: the edges are one-pixel strips, and the arrow is a
 * stack of shrinking rows. Label puts back each device context setting it changes, so callers can
 * mix the helpers freely.
 */
#include "platform/win/controls/control_look.h"

#include <cstdint>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/windows/window_relations.h"
#include "platform/win/windows/window_text.h"

namespace orv::platform::win {

UINT ControlId(HWND control) { return static_cast<UINT>(GetWindowLongPtr(control, GWLP_ID)); }

// SendMessage returns only after the parent has handled the command, so its effects are complete
// by then. Without a parent nothing is sent.
void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (parent == nullptr) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), code),
                reinterpret_cast<LPARAM>(control));
}

std::string ControlText(HWND control) {
    const int length = GetWindowTextLength(control);
    if (length <= 0) return {};
    // The length excludes the closing zero, hence one byte more. The string is built from the
    // count actually copied, which may be smaller.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    const int copied = GetWindowText(control, buffer.data(), length + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(copied > 0 ? copied : 0));
}

namespace look {

// System colour brushes belong to the system, so none is deleted here.
void Fill(HDC dc, const RECT& rect, int colour) { FillRect(dc, &rect, GetSysColorBrush(colour)); }

namespace {

// The bottom and right strips are drawn last and so own the shared corners: in a 10 by 10
// rectangle at the origin, pixel (9, 0) ends in the bottomRight colour.
void Edge(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

}  // namespace

void RaisedEdge(HDC dc, const RECT& rect) {
    Edge(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    Edge(dc, Inset(rect, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
}

void SunkenEdge(HDC dc, const RECT& rect) {
    Edge(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Edge(dc, Inset(rect, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

void Label(HDC dc, const std::string& text, const RECT& area, bool centred, bool enabled, int colour) {
    if (text.empty()) return;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // In an area from 0 to 100, a text 40 wide starts at 30.
    const int x = centred ? (area.left + area.right - size.cx) / 2 : area.left;
    const int y = (area.top + area.bottom - size.cy) / 2;
    if (enabled) {
        const COLORREF old = SetTextColor(dc, GetSysColor(colour >= 0 ? colour : COLOR_BTNTEXT));
        TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        SetTextColor(dc, old);
    } else {
        // The light copy, one pixel down and right, must come first so the grey text covers it.
        // The colour argument plays no part here.
        const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        TextOut(dc, x + 1, y + 1, text.c_str(), static_cast<int>(text.size()));
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
        SetTextColor(dc, old);
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

void DownArrow(HDC dc, const RECT& rect, bool enabled) {
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2 - 1;
    // The rows are 7, 5, 3 and 1 pixels wide, each one pixel in from the row above on both sides.
    for (int row = 0; row < 4; ++row)
        Fill(dc, RECT{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

}  // namespace look

}  // namespace orv::platform::win
