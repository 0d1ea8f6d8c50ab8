/*
 * Runs a drop-down list as two windows, the field and a popup, that share one record kept in a
 * table under the field's handle. A second table leads from the open popup back to its field, so
 * the popup's mouse messages can reach the record. Snapshot copies the record for reading; Update
 * changes it and repaints both windows. A press on the field goes to Open, which hands the mouse
 * to the popup, and a press there ends in Pick or Close. Close detaches the popup from the record
 * before destroying it, and the parent hears of a new selection only afterwards.
 */
#include "platform/win/controls/combo_box.h"

#include <algorithm>
#include <utility>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/controls/combo_box_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/controls/item_list.h"
#include "platform/win/controls/list_box.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

namespace {

// One combo box's state. The list handle is null while the box is closed. Moving over the open
// list changes only hot; the selection sits in items and changes when an item is picked.
struct ComboBox {
    ItemList items;
    int droppedHeight = kComboFieldHeight;  // the height given: the field and its list
    HWND list = nullptr;                    // the open list's popup window
    int hot = -1;                           // the list's item under the cursor
};

// Records are added in WM_NCCREATE and removed in WM_NCDESTROY, so a lookup outside that span
// finds nothing and callers must handle the failure.
internal::ControlTable<ComboBox>& Combos() {
    static internal::ControlTable<ComboBox> combos;
    return combos;
}
// Open lists, to their combo box.
internal::ControlTable<HWND>& ListOwners() {
    // Open adds the entry once the popup exists, and the popup's own WM_NCDESTROY removes it.
    // Messages sent while the popup is being created therefore find no owner.
    static internal::ControlTable<HWND> owners;
    return owners;
}

// Copies the whole record, items included, so the caller can paint or call other windows without
// holding the table. The copy does not follow later changes: anything written back must go through
// Update or Change.
bool Snapshot(HWND hwnd, ComboBox& copy) { return Combos().Read(hwnd, copy); }

// Applies the change to the record and returns its result, or CB_ERR without running it when the
// window has no record. The popup's handle is picked up during the change, but both windows are
// invalidated after it has ended.
template <typename Change>
LRESULT Update(HWND hwnd, Change change) {
    LRESULT result = 0;
    HWND list = nullptr;
    const bool found = Combos().Change(hwnd, false, [&](ComboBox& box) {
        result = change(box);
        list = box.list;
        return true;
    });
    if (!found) return CB_ERR;
    InvalidateRect(hwnd, nullptr, 1);
    if (list != nullptr) InvalidateRect(list, nullptr, 1);
    return result;
}

// Null when the popup has no entry; callers check for that before using the result.
HWND ComboOfList(HWND list) {
    HWND combo = nullptr;
    ListOwners().Read(list, combo);
    return combo;
}

// The open list's place on the screen: under the field, as wide as the box, the given height less
// the field's, at least one item.
RECT ListRect(HWND combo, int droppedHeight) {
    RECT field{};
    GetWindowRect(combo, &field);
    // A dropped height of 121 leaves 121 - 21 = 100 pixels for the list. A height of 21 would
    // leave 0, so the minimum of one item plus two pixels of border applies.
    const int height = std::max(droppedHeight - kComboFieldHeight, kListItemHeight + 2);
    return RECT{field.left, field.bottom, field.right, field.bottom + height};
}

// Takes the popup's handle out of the record first and destroys the window second. DestroyWindow
// can send messages that lead back here, such as WM_CAPTURECHANGED; that nested call finds null
// and returns, so the popup is destroyed once. Closing a closed box does nothing.
void Close(HWND combo) {
    HWND list = Combos().Change(combo, HWND{nullptr}, [](ComboBox& box) {
        box.hot = -1;
        return std::exchange(box.list, nullptr);
    });
    if (list == nullptr) return;
    DestroyWindow(list);
    InvalidateRect(combo, nullptr, 1);
}

void Open(HWND combo) {
    ComboBox box;
    // An open box stays as it is, so repeated presses or CB_SHOWDROPDOWN messages do not create a
    // second popup.
    if (!Snapshot(combo, box) || box.list != nullptr) return;
    const RECT rect = ListRect(combo, box.droppedHeight);
    HWND list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, "", WS_POPUP | WS_BORDER, rect.left,
                               rect.top, RectWidth(rect), RectHeight(rect), combo, nullptr, nullptr, nullptr);
    if (list == nullptr) return;
    ListOwners().Add(list, combo);
    // The highlight starts on the selected item, or on none when the selection is -1.
    Combos().Change(combo, false, [&](ComboBox& box) {
        box.list = list;
        box.hot = box.items.selected;
        return true;
    });
    // Shown without activation, so the focus stays where it was. The capture then brings presses
    // outside the popup to its procedure as well, which is how they can close it.
    ShowWindow(list, SW_SHOWNA);
    SetCapture(list);
}

// The list's item at a client point of the list, -1 for none.
int ItemAt(const ComboBox& box, LPARAM lParam, HWND list) {
    RECT client{};
    GetClientRect(list, &client);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    // Captured mouse messages carry points outside the client area, negative ones included. They
    // must be refused before the division, which rounds toward zero and would turn a y just above
    // the list into row 0.
    if (x < 0 || x >= client.right || y < 0 || y >= client.bottom) return -1;
    const int index = y / kListItemHeight;
    return index < box.items.Count() ? index : -1;
}

// Closes the list, stores the selection and notifies last, because the parent may destroy the box
// while handling CBN_SELCHANGE. If the record is gone the change never runs, changed stays false
// and nothing is sent. Picking the item already selected also sends nothing.
void Pick(HWND combo, int index) {
    Close(combo);
    bool changed = false;
    Update(combo, [&](ComboBox& b) -> LRESULT {
        changed = index != b.items.selected;
        b.items.selected = index;
        return 0;
    });
    if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

void PaintField(HWND hwnd) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    ComboBox box;
    if (Snapshot(hwnd, box)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        const bool enabled = IsWindowEnabled(hwnd) != 0;
        look::Fill(dc, client, enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        look::SunkenEdge(dc, client);
        const int button = GetSystemMetrics(SM_CXVSCROLL);
        // The button lies inside the two-pixel sunken edge and is as wide as a vertical scroll
        // bar.
        const RECT arrow{client.right - 2 - button, client.top + 2, client.right - 2, client.bottom - 2};
        look::Fill(dc, arrow, COLOR_BTNFACE);
        look::RaisedEdge(dc, arrow);
        look::DownArrow(dc, arrow, enabled);
        if (box.items.selected >= 0)
            look::Label(dc, box.items.At(box.items.selected).text,
                        RECT{client.left + 4, client.top + 2, arrow.left, client.bottom - 2}, false, enabled,
                        COLOR_WINDOWTEXT);
    }
    EndPaint(hwnd, &paint);
}

void PaintList(HWND list) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(list, &paint);
    if (dc == nullptr) return;
    ComboBox box;
    HWND combo = ComboOfList(list);
    if (combo != nullptr && Snapshot(combo, box)) {
        RECT client{};
        GetClientRect(list, &client);
        look::Fill(dc, client, COLOR_WINDOW);
        // Rows start at item 0 with no offset, the same layout ItemAt assumes when it turns a
        // point into an index.
        for (int i = 0; i < box.items.Count(); ++i) {
            const int y = i * kListItemHeight;
            if (y >= client.bottom) break;
            const RECT row{client.left, y, client.right, y + kListItemHeight};
            const bool hot = i == box.hot;
            if (hot) look::Fill(dc, row, COLOR_HIGHLIGHT);
            look::Label(dc, box.items.At(i).text, RECT{row.left + 2, row.top, row.right, row.bottom}, false, true,
                        hot ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        }
    }
    EndPaint(list, &paint);
}

}  // namespace

namespace internal {

LRESULT ComboListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCDESTROY:
            ListOwners().Remove(hwnd);
            break;
        case WM_MOUSEMOVE: {
            HWND combo = ComboOfList(hwnd);
            ComboBox box;
            if (combo == nullptr || !Snapshot(combo, box)) return 0;
            const int hot = ItemAt(box, lParam, hwnd);
            // Only a move onto a different item repaints. Leaving the items gives -1, which is
            // ignored, so the last highlight remains.
            if (hot >= 0 && hot != box.hot) Update(combo, [&](ComboBox& b) -> LRESULT { return b.hot = hot; });
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            HWND combo = ComboOfList(hwnd);
            ComboBox box;
            if (combo == nullptr || !Snapshot(combo, box)) return 0;
            const int index = ItemAt(box, lParam, hwnd);
            if (index >= 0)
                Pick(combo, index);
            else
                Close(combo);
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Another window took the mouse: the list closes unchanged.
            if (reinterpret_cast<HWND>(lParam) != hwnd)
                if (HWND combo = ComboOfList(hwnd)) Close(combo);
            return 0;
        // Reports the background as erased, since painting fills the whole client area itself.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintList(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Handles the field's messages. Item messages that alter what is shown go through Update; queries
// and item data skip the repaint. Cases that break, unlike those that return, also get the default
// handling.
LRESULT ComboBoxProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto text = reinterpret_cast<const char*>(lParam);
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            ComboBox box;
            // The height asked for at creation must be kept here, before WM_CREATE shrinks the
            // window to the field.
            if (create != nullptr) box.droppedHeight = create->cy;
            Combos().Add(hwnd, std::move(box));
            // The scroll bar styles are the list's: the field has no scroll bars of its own.
            const auto style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
            if (style & (WS_VSCROLL | WS_HSCROLL))
                SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~(WS_VSCROLL | WS_HSCROLL)));
            break;
        }
        case WM_CREATE: {
            // The window keeps the field's height; the height it was made with stays the list's.
            ComboBox box;
            Snapshot(hwnd, box);
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            SetWindowPos(hwnd, nullptr, 0, 0, RectWidth(rect), kComboFieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
            // The SetWindowPos above passes through WM_WINDOWPOSCHANGING, which records 21 as the
            // dropped height. Writing back the value saved beforehand restores the list's height.
            Update(hwnd, [&](ComboBox& b) -> LRESULT { return b.droppedHeight = box.droppedHeight; });
            break;
        }
        case WM_WINDOWPOSCHANGING: {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (pos != nullptr && !(pos->flags & SWP_NOSIZE)) {
                // Splits a requested height before it takes effect. A request for 150 stores 150
                // for the list and leaves the window 21 high. Moves without a size change are left
                // alone.
                const int given = pos->cy;
                Update(hwnd, [&](ComboBox& b) -> LRESULT { return b.droppedHeight = given; });
                pos->cy = kComboFieldHeight;
            }
            break;
        }
        case WM_NCDESTROY: {
            // Close finds the popup through the record, so it has to run before the record is
            // removed.
            Close(hwnd);
            Combos().Remove(hwnd);
            break;
        }
        case CB_ADDSTRING:
            return Update(hwnd, [&](ComboBox& b) { return b.items.Add(text); });
        case CB_INSERTSTRING:
            return Update(hwnd, [&](ComboBox& b) { return b.items.Insert(wParam, text); });
        case CB_DELETESTRING:
            return Update(hwnd, [&](ComboBox& b) { return b.items.Delete(wParam); });
        case CB_RESETCONTENT:
            Update(hwnd, [](ComboBox& b) -> LRESULT {
                b.items.Reset();
                return 0;
            });
            return 0;
        case CB_SETCURSEL:
            return Update(hwnd, [&](ComboBox& b) -> LRESULT {
                // An index with no item, -1 included, clears the selection and answers CB_ERR.
                b.items.selected = b.items.Has(wParam) ? static_cast<int>(wParam) : -1;
                return b.items.selected >= 0 ? b.items.selected : CB_ERR;
            });
        case CB_GETCURSEL:
        case CB_GETCOUNT:
        case CB_GETLBTEXTLEN:
        case CB_GETITEMDATA:
        case CB_GETDROPPEDSTATE: {
            ComboBox box;
            if (!Snapshot(hwnd, box)) return CB_ERR;
            // With nothing selected this is -1, the same value as CB_ERR.
            if (message == CB_GETCURSEL) return box.items.selected;
            if (message == CB_GETCOUNT) return box.items.Count();
            if (message == CB_GETLBTEXTLEN) return box.items.TextLength(wParam);
            if (message == CB_GETITEMDATA) return box.items.Data(wParam);
            return box.list != nullptr ? 1 : 0;
        }
        case CB_GETLBTEXT:
            // Copies straight from the record into the caller's buffer, which needs room for the
            // text and its zero.
            return Combos().Change(hwnd, LRESULT{CB_ERR}, [&](ComboBox& box) -> LRESULT {
                return box.items.CopyText(wParam, reinterpret_cast<char*>(lParam));
            });
        case CB_SETITEMDATA:
            return Combos().Change(hwnd, LRESULT{CB_ERR},
                                   [&](ComboBox& box) -> LRESULT { return box.items.SetData(wParam, lParam); });
        case CB_GETDROPPEDCONTROLRECT: {
            ComboBox box;
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr || !Snapshot(hwnd, box)) return CB_ERR;
            GetWindowRect(hwnd, rect);
            // For a field from 100 to 121 with a dropped height of 121, the list adds 100 and the
            // bottom becomes 221.
            rect->bottom = ListRect(hwnd, box.droppedHeight).bottom;
            return 1;
        }
        case CB_SHOWDROPDOWN:
            if (wParam != 0)
                Open(hwnd);
            else
                Close(hwnd);
            return 1;
        case WM_LBUTTONDOWN:
        // The second press of a double click arrives as its own message and must act like a first
        // one.
        case WM_LBUTTONDBLCLK:
            if (!IsWindowEnabled(hwnd)) return 0;
            SetFocus(hwnd);
            Open(hwnd);
            return 0;
        case WM_ENABLE:
            if (wParam == 0) Close(hwnd);
            InvalidateRect(hwnd, nullptr, 1);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            PaintField(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace internal

}  // namespace orv::platform::win
