/*
 * Keeps a record per tab control window (its tabs, the selected index and the item size) in one
 * table keyed by window handle, and answers the TCM_ messages from it. No geometry is stored:
 * TabRects computes the layout from the texts whenever Paint, TabAt or TCM_GETITEMRECT needs it,
 * so drawing and hit testing agree. A left press runs through TabAt to Select, which stores the
 * new selection, repaints and then notifies the parent. The messages that change the record go
 * through Changed instead, which repaints without notifying.
 */
#include "platform/win/common_controls/tab_control.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/common_controls/control_table.h"
#include "platform/win/common_controls/tab_control_internal.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/windows/window_activation.h"

namespace orv::platform::win {

namespace {

// One tab as the caller described it. The image index and the data value are kept as given and
// handed back by TCM_GETITEM; painting and layout use the text.
struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
};

// The state of one control. The selected index is either -1 or a valid index into the tabs, so
// code that inserts or removes tabs must adjust it in the same step.
struct TabControl {
    std::vector<Tab> tabs;
    int selected = -1;
    // Kept together with the height so that the next TCM_SETITEMSIZE can return the old pair.
    int itemWidth = 0;
    int itemHeight = 0;  // 0: the text's height and a margin
};

// The table is a static local, built on the first call, and is shared by the controls of this
// class; the window handle picks the record.
internal::ControlTable<TabControl>& Controls() {
    static internal::ControlTable<TabControl> controls;
    return controls;
}

// The height of a horizontal row, or the width of a vertical column, as long as itemHeight is 0.
constexpr int kDefaultTabHeight = 20;
constexpr int kTextMargin = 6;  // on each side of a tab's text

bool IsVertical(HWND hwnd) { return (GetWindowLongPtr(hwnd, GWL_STYLE) & TCS_VERTICAL) != 0; }

// Measures the text in the stock GUI font, which is selected just for the measurement; the old
// font goes back before the context is released. Without a device context the width counts as 0,
// which leaves a tab as long as its margins.
int TextWidth(HWND hwnd, const std::string& text) {
    HDC dc = GetDC(hwnd);
    if (dc == nullptr) return 0;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Each tab's rectangle in client coordinates: side by side along the top, or one under the other
// along the left side for vertical tabs, each as long as its text and its margins.
std::vector<RECT> TabRects(HWND hwnd, const TabControl& control) {
    const int thickness = control.itemHeight > 0 ? control.itemHeight : kDefaultTabHeight;
    const bool vertical = IsVertical(hwnd);
    std::vector<RECT> rects;
    // The first tab starts two pixels in, because Paint widens a selected tab by two pixels at its
    // leading side and would otherwise draw it past the control's edge.
    int at = 2;
    for (const Tab& tab : control.tabs) {
        // A text 30 pixels wide gives 30 + 2 * 6 = 42, so the first tab spans 2 to 44 and the
        // second starts at 44. An empty text still gives a tab of 12 pixels. Vertical tabs use the
        // same text width as their height.
        const int length = std::max(TextWidth(hwnd, tab.text) + 2 * kTextMargin, 2 * kTextMargin);
        rects.push_back(vertical ? RECT{0, at, thickness, at + length} : RECT{at, 0, at + length, thickness});
        at += length;
    }
    return rects;
}

// Returns the index of the tab under a client point, or -1. Right and bottom edges are exclusive,
// so a point on the border of two tabs belongs to the later one. The test uses the plain layout,
// without the two pixels by which Paint enlarges the selected tab.
int TabAt(HWND hwnd, POINT point) {
    TabControl control;
    if (!Controls().Read(hwnd, control)) return -1;
    const std::vector<RECT> rects = TabRects(hwnd, control);
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (point.x >= rects[i].left && point.x < rects[i].right && point.y >= rects[i].top &&
            point.y < rects[i].bottom)
            return static_cast<int>(i);
    return -1;
}

// The classic look: the panel as a raised face below (or beside) the tabs, each tab a raised face
// open towards the panel, the selected one two pixels larger and joined to it.
void Paint(HWND hwnd, HDC dc) {
    TabControl control;
    if (!Controls().Read(hwnd, control)) return;
    const bool vertical = IsVertical(hwnd);
    const bool enabled = IsWindowEnabled(hwnd) != 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    look::Fill(dc, client, COLOR_BTNFACE);
    const int thickness = control.itemHeight > 0 ? control.itemHeight : kDefaultTabHeight;
    const RECT panel =
        vertical ? RECT{thickness, 0, client.right, client.bottom} : RECT{0, thickness, client.right, client.bottom};
    // The panel is drawn before the tabs so that the selected one, which reaches two pixels into
    // it, covers its edge there and looks joined to it.
    look::RaisedEdge(dc, panel);
    const std::vector<RECT> rects = TabRects(hwnd, control);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        RECT tab = rects[i];
        const bool selected = static_cast<int>(i) == control.selected;
        if (vertical)
            tab = selected ? RECT{tab.left, tab.top - 2, tab.right + 2, tab.bottom + 2}
                           : RECT{tab.left + 2, tab.top, tab.right, tab.bottom};
        else
            tab = selected ? RECT{tab.left - 2, tab.top, tab.right + 2, tab.bottom + 2}
                           : RECT{tab.left, tab.top + 2, tab.right, tab.bottom};
        look::Fill(dc, tab, COLOR_BTNFACE);
        look::Fill(dc, RECT{tab.left, tab.top, tab.right, tab.top + 1}, COLOR_BTNHIGHLIGHT);
        look::Fill(dc, RECT{tab.left, tab.top, tab.left + 1, tab.bottom}, COLOR_BTNHIGHLIGHT);
        if (vertical)
            look::Fill(dc, RECT{tab.left, tab.bottom - 1, tab.right, tab.bottom}, COLOR_BTNSHADOW);
        else
            look::Fill(dc, RECT{tab.right - 1, tab.top, tab.right, tab.bottom}, COLOR_BTNSHADOW);
        const std::string& text = control.tabs[i].text;
        if (!vertical) {
            look::Label(dc, text, tab, true, enabled);
            continue;
        }
        // Vertical tabs stack their letters from the top.
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        SelectObject(dc, old);
        // Lines are set two pixels tighter than the font height, but at least 8 pixels apart. With
        // a font height of 13 the step is 11.
        const int line = std::max<int>(metrics.tmHeight - 2, 8);
        for (std::size_t c = 0; c < text.size(); ++c) {
            const int top = tab.top + kTextMargin / 2 + static_cast<int>(c) * line;
            // Letters that would cross the tab's lower end are left out. In an unselected tab 42
            // pixels high with a step of 11, the third letter ends at 3 + 33 = 36 and is drawn;
            // the fourth would end at 47 and stops the loop.
            if (top + line > tab.bottom) break;
            look::Label(dc, std::string(1, text[c]), RECT{tab.left, top, tab.right, top + line}, true, enabled);
        }
    }
}

// The change is made while the argument is evaluated, so the record is already updated when the
// repaint is requested. It repaints even if the message failed, and passes the result through. No
// background erase is asked for, since Paint fills the whole client area.
LRESULT Changed(HWND hwnd, LRESULT result) {
    InvalidateRect(hwnd, nullptr, 0);
    return result;
}

// The path for mouse presses. Pressing the tab that is already selected neither repaints nor
// notifies. The parent is told after the new index is stored, so a handler that asks for
// TCM_GETCURSEL gets the new selection.
void Select(HWND hwnd, int index) {
    const bool changed = Controls().Change(hwnd, false, [&](TabControl& control) {
        if (index == control.selected) return false;
        control.selected = index;
        return true;
    });
    if (!changed) return;
    InvalidateRect(hwnd, nullptr, 0);
    NMHDR header{};
    internal::NotifyParentOf(hwnd, TCN_SELCHANGE, header);
}

}  // namespace

namespace internal {

LRESULT TabControlProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Going through the signed type keeps a wParam of -1 negative, so the range checks below
    // reject it.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // Meaningful for the item messages alone; for others lParam holds something else, such as
    // mouse coordinates, and this pointer must not be followed.
    auto* item = reinterpret_cast<TCITEM*>(lParam);
    switch (message) {
        case TCM_GETITEMCOUNT:
            return Controls().Change(hwnd, LRESULT{0},
                                     [](TabControl& c) { return static_cast<LRESULT>(c.tabs.size()); });
        case TCM_INSERTITEM:
            if (item == nullptr || index < 0) return -1;
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{-1}, [&](TabControl& c) {
                // An index past the end is cut to the tab count, which appends.
                const int at = std::min<int>(index, static_cast<int>(c.tabs.size()));
                Tab tab;
                if ((item->mask & TCIF_TEXT) && item->pszText != nullptr) tab.text = item->pszText;
                if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
                if (item->mask & TCIF_PARAM) tab.data = item->lParam;
                c.tabs.insert(c.tabs.begin() + at, std::move(tab));
                // The selection stays on the same tab: with tab 1 selected, an insertion at 0 or 1
                // moves the index to 2, one at 2 leaves it.
                if (c.selected >= at) ++c.selected;
                // The sole tab becomes selected. Inserting into a control that has tabs but no
                // selection leaves it without one.
                if (c.tabs.size() == 1) c.selected = 0;
                return LRESULT{at};
            }));
        case TCM_SETITEM:
            if (item == nullptr) return 0;
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{0}, [&](TabControl& c) {
                if (index < 0 || index >= static_cast<int>(c.tabs.size())) return LRESULT{0};
                Tab& tab = c.tabs[static_cast<std::size_t>(index)];
                // Fields outside the mask keep their values. A null text with TCIF_TEXT set clears
                // the caption.
                if (item->mask & TCIF_TEXT) tab.text = item->pszText != nullptr ? item->pszText : "";
                if (item->mask & TCIF_IMAGE) tab.image = item->iImage;
                if (item->mask & TCIF_PARAM) tab.data = item->lParam;
                return LRESULT{1};
            }));
        case TCM_GETITEM:
            if (item == nullptr) return 0;
            return Controls().Change(hwnd, LRESULT{0}, [&](TabControl& c) {
                if (index < 0 || index >= static_cast<int>(c.tabs.size())) return LRESULT{0};
                const Tab& tab = c.tabs[static_cast<std::size_t>(index)];
                if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
                    // One character is reserved for the terminating zero: a buffer of 5 receives
                    // "Gene" and the zero from "General".
                    const std::size_t length =
                        std::min<std::size_t>(tab.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
                    std::memcpy(item->pszText, tab.text.data(), length);
                    item->pszText[length] = '\0';
                }
                if (item->mask & TCIF_IMAGE) item->iImage = tab.image;
                if (item->mask & TCIF_PARAM) item->lParam = tab.data;
                return LRESULT{1};
            });
        case TCM_DELETEITEM:
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{0}, [&](TabControl& c) {
                if (index < 0 || index >= static_cast<int>(c.tabs.size())) return LRESULT{0};
                c.tabs.erase(c.tabs.begin() + index);
                // Deleting the selected tab leaves no selection; no neighbour takes over. Deleting
                // one before it shifts the index down, so with tab 2 selected, deleting tab 0
                // gives 1.
                if (c.selected == index)
                    c.selected = -1;
                else if (c.selected > index)
                    --c.selected;
                return LRESULT{1};
            }));
        case TCM_DELETEALLITEMS:
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{0}, [](TabControl& c) {
                c.tabs.clear();
                c.selected = -1;
                return LRESULT{1};
            }));
        case TCM_GETCURSEL:
            return Controls().Change(hwnd, LRESULT{-1}, [](TabControl& c) { return LRESULT{c.selected}; });
        case TCM_SETCURSEL:
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{-1}, [&](TabControl& c) {
                if (index < 0 || index >= static_cast<int>(c.tabs.size())) return LRESULT{-1};
                // This is -1 if nothing was selected, the same value as for an index without a
                // tab.
                const LRESULT old = c.selected;
                c.selected = index;
                return old;
            }));
        case TCM_SETITEMSIZE:
            return Changed(hwnd, Controls().Change(hwnd, LRESULT{0}, [&](TabControl& c) {
                const LRESULT old = MAKELPARAM(static_cast<unsigned>(c.itemWidth), static_cast<unsigned>(c.itemHeight));
                c.itemWidth = LOWORD(static_cast<std::uintptr_t>(lParam));
                // A height of 0 returns the control to the default thickness.
                c.itemHeight = HIWORD(static_cast<std::uintptr_t>(lParam));
                return old;
            }));
        case TCM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            TabControl control;
            if (rect == nullptr || !Controls().Read(hwnd, control)) return 0;
            const std::vector<RECT> rects = TabRects(hwnd, control);
            if (index < 0 || index >= static_cast<int>(rects.size())) return 0;
            *rect = rects[static_cast<std::size_t>(index)];
            return 1;
        }
        case WM_LBUTTONDOWN:
        // The second press of a quick pair arrives as a double click in place of a button-down, so
        // it has to select as well.
        case WM_LBUTTONDBLCLK: {
            const int tab = TabAt(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (tab >= 0) Select(hwnd, tab);
            return 0;
        }
        default:
            break;
    }
    return ControlProcedureTail(Controls(), hwnd, message, wParam, lParam, &Paint);
}

}  // namespace internal

}  // namespace orv::platform::win
