/*
 * Runs a list box whose items, selection and first visible row live in one record per window.
 * Messages that change what is shown pass through Update, which clamps the top index, then brings
 * the scroll bar and the window's picture into line. Clicks and keys compute an index and hand it
 * to Choose, which may notify the parent; messages from the program change the record without
 * notifying. Scroll bar and wheel input meet in Scroll, which can overshoot because Update
 * corrects the result.
 */
#include "platform/win/controls/list_box.h"

#include <algorithm>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/item_list.h"
#include "platform/win/controls/list_box_internal.h"
#include "platform/win/controls/scroll_bar.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

namespace {

// One list box's state; top is the index of the item drawn in the first row.
struct ListBox {
    ItemList items;
    int top = 0;
};

internal::ControlTable<ListBox>& Lists() {
    static internal::ControlTable<ListBox> lists;
    return lists;
}

// Counts whole rows between the frame's top and bottom lines, hence the 2 taken off. The minimum
// of 1 keeps the row arithmetic meaningful in a window too small for one item.
int VisibleRows(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return std::max(1, static_cast<int>(client.bottom - 2) / kListItemHeight);
}

// The largest top index that still fills the window: 10 items in 4 rows give 6, and 3 items give
// 0.
int TopLimit(const ListBox& list, int rows) { return std::max(0, list.items.Count() - rows); }

// The vertical scroll bar follows the top index over the items.
void SyncScrollBar(HWND hwnd, const ListBox& list, int rows) {
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VSCROLL)) return;
    // The range is inclusive, so it ends at the count less one. With a page of 4 and 10 items, the
    // bar's last position is 9 - 4 + 1 = 6, the same as TopLimit. SIF_DISABLENOSCROLL keeps the
    // bar visible but disabled when everything fits.
    SCROLLINFO info{sizeof(SCROLLINFO),
                    SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                    0,
                    std::max(0, list.items.Count() - 1),
                    static_cast<UINT>(rows),
                    list.top,
                    0};
    SetScrollInfo(hwnd, SB_VERT, &info, 1);
}

// Runs the change under the mutex; keeps the top index in range, repaints and updates the bar.
// Returns what the change returned.
template <typename Change>
LRESULT Update(HWND hwnd, Change change) {
    const int rows = VisibleRows(hwnd);
    LRESULT result = 0;
    ListBox copy;
    const bool found = Lists().Change(hwnd, false, [&](ListBox& list) {
        result = change(list);
        // Clamping after the change lets callers set any top index, and also covers deletions that
        // leave too few items below the old top.
        list.top = std::clamp(list.top, 0, TopLimit(list, rows));
        // The scroll bar is set from this copy after the change has ended, so no window call is
        // made while the record is held.
        copy = list;
        return true;
    });
    if (!found) return LB_ERR;
    SyncScrollBar(hwnd, copy, rows);
    InvalidateRect(hwnd, nullptr, 1);
    return result;
}

// The copy includes every item, and later changes to the record do not reach it.
bool Snapshot(HWND hwnd, ListBox& copy) { return Lists().Read(hwnd, copy); }

// Scrolls as little as needed. With 4 rows from top 0, item 5 moves top to 2, making it the last
// row; with top 3, item 1 moves top to 1. A negative index changes nothing.
void ShowItem(ListBox& list, int index, int rows) {
    if (index < 0) return;
    if (index < list.top) list.top = index;
    if (index >= list.top + rows) list.top = index - rows + 1;
}

// The user's choice of an item: selected and shown, and the parent told when it changed.
void Choose(HWND hwnd, int index) {
    const int rows = VisibleRows(hwnd);
    bool changed = false;
    Update(hwnd, [&](ListBox& list) -> LRESULT {
        if (list.items.Count() == 0) return 0;
        // Callers may pass an index beyond either end, as the arrow and page keys do; it lands on
        // the first or last item.
        index = std::clamp(index, 0, list.items.Count() - 1);
        changed = index != list.items.selected;
        list.items.selected = index;
        ShowItem(list, index, rows);
        return 0;
    });
    // Comes last because the parent may destroy the list box while handling the message. Without
    // LBS_NOTIFY the choice is made silently.
    if (changed && (GetWindowLongPtr(hwnd, GWL_STYLE) & LBS_NOTIFY)) NotifyParent(hwnd, LBN_SELCHANGE);
}

void Scroll(HWND hwnd, WORD request, int rows) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    // The thumb position comes from the scroll bar itself, because the WM_VSCROLL message carries
    // only 16 bits of it.
    const int thumb = GetScrollInfo(hwnd, SB_VERT, &info) ? info.nTrackPos : 0;
    Update(hwnd, [&](ListBox& list) -> LRESULT {
        switch (request) {
            case SB_LINEUP:
                --list.top;
                break;
            case SB_LINEDOWN:
                ++list.top;
                break;
            case SB_PAGEUP:
                list.top -= rows;
                break;
            case SB_PAGEDOWN:
                list.top += rows;
                break;
            case SB_TOP:
                list.top = 0;
                break;
            case SB_BOTTOM:
                // Past the limit on purpose: with 10 items and 4 rows, Update brings 10 back to 6.
                list.top = list.items.Count();
                break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION:
                list.top = thumb;
                break;
            default:
                break;
        }
        return 0;
    });
}

void Paint(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    ListBox list;
    if (Snapshot(hwnd, list)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        const bool enabled = IsWindowEnabled(hwnd) != 0;
        look::Fill(dc, client, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        for (int i = list.top; i < list.items.Count(); ++i) {
            // The first row starts one pixel down, under the frame line; the mouse handling takes
            // off the same pixel.
            const int y = 1 + (i - list.top) * kListItemHeight;
            if (y >= client.bottom) break;
            const RECT row{client.left + 1, y, client.right - 1, y + kListItemHeight};
            const bool selected = i == list.items.selected;
            if (selected) look::Fill(dc, row, COLOR_HIGHLIGHT);
            look::Label(dc, list.items.At(i).text, RECT{row.left + 2, row.top, row.right, row.bottom}, false, enabled,
                        selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        }
        // Drawn last so that a row cut off at the bottom, or its highlight, does not cover the
        // frame.
        FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    EndPaint(hwnd, &paint);
}

}  // namespace

namespace internal {

LRESULT ListBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto text = reinterpret_cast<const char*>(lParam);
    switch (message) {
        case WM_NCCREATE:
            Lists().Add(hwnd);
            break;
        case WM_CREATE:
            // An empty change, run for what Update does afterwards: it gives the scroll bar its
            // first range and page.
            Update(hwnd, [](ListBox&) -> LRESULT { return 0; });
            break;
        case WM_NCDESTROY:
            Lists().Remove(hwnd);
            break;
        case LB_ADDSTRING:
            return Update(hwnd, [&](ListBox& l) { return l.items.Add(text); });
        case LB_INSERTSTRING:
            return Update(hwnd, [&](ListBox& l) { return l.items.Insert(wParam, text); });
        case LB_DELETESTRING:
            return Update(hwnd, [&](ListBox& l) { return l.items.Delete(wParam); });
        case LB_RESETCONTENT:
            Update(hwnd, [](ListBox& l) -> LRESULT {
                l.items.Reset();
                l.top = 0;
                return 0;
            });
            return 0;
        case LB_SETCURSEL: {
            const int rows = VisibleRows(hwnd);
            return Update(hwnd, [&](ListBox& l) -> LRESULT {
                // An index without an item, -1 included, clears the selection and returns LB_ERR.
                // The program's own selection scrolls into view like the user's, but sends no
                // LBN_SELCHANGE.
                if (!l.items.Has(wParam)) {
                    l.items.selected = -1;
                    return LB_ERR;
                }
                l.items.selected = static_cast<int>(wParam);
                ShowItem(l, l.items.selected, rows);
                return l.items.selected;
            });
        }
        case LB_GETCURSEL: {
            ListBox list;
            return Snapshot(hwnd, list) ? list.items.selected : LB_ERR;
        }
        case LB_GETTEXT:
            // The caller's buffer must have room for the text and its closing zero.
            return Lists().Change(hwnd, LRESULT{LB_ERR}, [&](ListBox& l) -> LRESULT {
                return l.items.CopyText(wParam, reinterpret_cast<char*>(lParam));
            });
        case LB_GETTEXTLEN:
        case LB_GETCOUNT:
        case LB_GETITEMDATA:
        case LB_GETTOPINDEX:
            // Reads the record in place, without copying the items and without a repaint.
            return Lists().Change(hwnd, LRESULT{LB_ERR}, [&](const ListBox& l) -> LRESULT {
                if (message == LB_GETTEXTLEN) return l.items.TextLength(wParam);
                if (message == LB_GETCOUNT) return l.items.Count();
                if (message == LB_GETITEMDATA) return l.items.Data(wParam);
                return l.top;
            });
        case LB_SETITEMDATA:
            return Lists().Change(hwnd, LRESULT{LB_ERR},
                                  [&](ListBox& l) -> LRESULT { return l.items.SetData(wParam, lParam); });
        case LB_SETTOPINDEX:
            return Update(hwnd, [&](ListBox& l) -> LRESULT {
                if (!l.items.Has(wParam)) return LB_ERR;
                // Update may lower this: asking for item 9 of 10 with 4 rows gives a top of 6.
                l.top = static_cast<int>(wParam);
                return 0;
            });
        case LB_GETITEMHEIGHT:
            return kListItemHeight;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            ListBox list;
            if (!Snapshot(hwnd, list)) return 0;
            const int y = GET_Y_LPARAM(lParam) - 1;
            // A press on the frame's top line gives -1, which must not reach the division:
            // rounding toward zero would make it the first visible row.
            const int index = y < 0 ? -1 : list.top + y / kListItemHeight;
            if (index >= 0 && index < list.items.Count()) Choose(hwnd, index);
            return 0;
        }
        case WM_KEYDOWN: {
            ListBox list;
            if (!IsWindowEnabled(hwnd) || !Snapshot(hwnd, list) || list.items.Count() == 0) return 0;
            const int rows = VisibleRows(hwnd);
            const int at = list.items.selected;
            switch (wParam) {
                case VK_UP:
                    // With nothing selected, Up takes the first item. Down needs no such case, as
                    // -1 + 1 is already 0.
                    Choose(hwnd, at < 0 ? 0 : at - 1);
                    break;
                case VK_DOWN:
                    Choose(hwnd, at + 1);
                    break;
                case VK_PRIOR:
                    Choose(hwnd, at - (rows - 1));
                    break;
                case VK_NEXT:
                    // A page moves one row less than the window shows: with 4 rows, item 2 leads
                    // to 5. With nothing selected the result is 3, the last row of the first page.
                    Choose(hwnd, at < 0 ? rows - 1 : at + (rows - 1));
                    break;
                case VK_HOME:
                    Choose(hwnd, 0);
                    break;
                case VK_END:
                    Choose(hwnd, list.items.Count() - 1);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_VSCROLL:
            Scroll(hwnd, LOWORD(wParam), VisibleRows(hwnd));
            return 0;
        case WM_MOUSEWHEEL:
            // A notch is 120 units, so a delta of 240 scrolls up two lines. The row count passed
            // is 0 because line requests do not use it.
            for (int notches = GET_WHEEL_DELTA_WPARAM(wParam) / 120, i = 0; i < std::abs(notches); ++i)
                Scroll(hwnd, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        case WM_SIZE:
            // A new height changes the number of rows, and with it the top limit and the bar's
            // page. With 10 items and top 6, growing from 4 to 8 rows pulls top back to 2.
            Update(hwnd, [](ListBox&) -> LRESULT { return 0; });
            break;
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, 1);
            return 0;
        case WM_ERASEBKGND:
            // Painting fills the whole client area, so no separate erase is needed.
            return 1;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace internal

}  // namespace orv::platform::win
