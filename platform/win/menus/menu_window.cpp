// The popup windows that show open menus: their layout, their painting and their procedure.

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/controls/control_look.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/menus/menu_window_internal.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/def_window_proc.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/default_caption_internal.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/process.h"
#include "platform/win/system/system_metrics_internal.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {
namespace {

// The sides of every cell keep this distance from the window's border, so a point on the edge hits
// no entry.
constexpr int kEdge = 3;          // the window's raised edge and a line of the menu colour
constexpr int kCheckArea = 20;    // the check mark or bitmap at the left of an entry
constexpr int kArrowArea = 16;    // the submenu arrow at the right
constexpr int kShortcutGap = 16;  // between the label and the shortcut
constexpr int kSeparatorHeight = 8;
constexpr int kOverlap = 3;  // a submenu covers this much of the menu it opens from

// Owner-drawn item states of a DRAWITEMSTRUCT.
constexpr UINT kDrawSelected = 0x0001;
constexpr UINT kDrawGrayed = 0x0002;
constexpr UINT kDrawDisabled = 0x0004;
constexpr UINT kDrawChecked = 0x0008;
// Goes into itemAction, so it does not clash with kDrawSelected, which has the same value but goes
// into itemState.
constexpr UINT kDrawEntire = 0x0001;

bool IsOwnerDrawn(const MenuEntry& entry) { return (entry.type & MFT_OWNERDRAW) != 0; }

// The height of a text line of the menus.
int LineHeight(HDC dc) {
    // The menu font must already be selected into the context, since the metrics are those of the
    // current font.
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Three pixels of air above and below the text, but never less than 18 in all: a font height
    // of 13 gives 19, one of 11 gives 18 instead of 17.
    return std::max<int>(metrics.tmHeight + 6, 18);
}

// The cells stand in the order of the entries, so an index into one is an index into the other;
// the size includes the edge on all sides.
struct MenuLayout {
    std::vector<RECT> cells;  // window coordinates
    SIZE size{};
};

// Works in two passes, because all cells share the width of the widest entry: the first measures
// every entry, the second stacks the cells. The owner's procedure runs during the first pass, so
// the state's mutex must not be held here.
MenuLayout LayOut(HWND owner, const std::vector<MenuEntry>& entries) {
    // There is no window yet to measure for, so a memory context carries the menu font; the font
    // has to be selected before the line height is taken.
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, MenuFont());
    const int line = LineHeight(dc);
    std::vector<SIZE> sizes;
    LONG width = 0;
    for (const MenuEntry& entry : entries) {
        // A separator asks for no width, so it never widens the menu.
        SIZE size{0, IsSeparatorEntry(entry) ? kSeparatorHeight : line};
        if (IsOwnerDrawn(entry)) {
            // The height is filled in beforehand, so an owner that leaves it alone gets a normal
            // line, or a separator's height for a separator. The width starts at 0.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, entry.id, 0, static_cast<UINT>(size.cy), entry.data};
            SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            // The owner's size is taken as it is: no room for a check mark or an arrow is added to
            // it.
            size = SIZE{static_cast<LONG>(measure.itemWidth), static_cast<LONG>(measure.itemHeight)};
        } else if (!IsSeparatorEntry(entry)) {
            const MenuLabel label = ParseMenuLabel(entry.text);
            SIZE text{}, shortcut{};
            GetTextExtentPoint32(dc, label.text.c_str(), static_cast<int>(label.text.size()), &text);
            if (!label.shortcut.empty())
                GetTextExtentPoint32(dc, label.shortcut.c_str(), static_cast<int>(label.shortcut.size()), &shortcut);
            // The areas for check mark and arrow are reserved even when the entry has neither, so
            // that labels line up. A label 50 wide with a shortcut of 30 needs 20 + 50 + 16 + 30 +
            // 16 = 132; without the shortcut it needs 86.
            size.cx = kCheckArea + text.cx + (label.shortcut.empty() ? 0 : kShortcutGap + shortcut.cx) + kArrowArea;
        }
        width = std::max(width, size.cx);
        sizes.push_back(size);
    }
    DeleteDC(dc);
    MenuLayout layout;
    // Heights of 19, 8 and 19 give cells from 3 to 22, 22 to 30 and 30 to 49, and a window 52
    // high. The cells touch, so no point between two entries is left without one.
    LONG y = kEdge;
    for (const SIZE& size : sizes) {
        layout.cells.push_back(RECT{kEdge, y, kEdge + width, y + size.cy});
        y += size.cy;
    }
    layout.size = SIZE{width + 2 * kEdge, y + kEdge};
    return layout;
}

// Where the window goes: at the point, or beside the entry, kept on the screen.
POINT PlaceOnScreen(SIZE size, POINT at, const RECT* beside) {
    const RECT screen = ScreenArea();
    POINT place = at;
    if (beside != nullptr) {
        // Going up by the edge puts the submenu's first cell level with the entry it opens from.
        place = POINT{beside->right - kOverlap, beside->top - kEdge};
        // With the screen's right at 1024, an entry from 900 to 1000 and a submenu 138 wide, 997 +
        // 138 does not fit, so the submenu starts at 900 - 138 + 3 = 765 and covers the entry's
        // first 3 pixels.
        if (place.x + size.cx > screen.right) place.x = beside->left - size.cx + kOverlap;
    }
    // The left and top limits are applied last, so a menu larger than the screen keeps its
    // top-left corner visible and runs off at the right or bottom.
    place.x = std::max(screen.left, std::min(place.x, screen.right - size.cx));
    place.y = std::max(screen.top, std::min(place.y, screen.bottom - size.cy));
    return place;
}

// The brush is passed to FillRect and never selected into the context, so it can be deleted
// straight away.
void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// A check mark, or a radio dot, centred in the area.
void DrawCheck(HDC dc, const RECT& area, bool radio, COLORREF colour) {
    const LONG cx = (area.left + area.right) / 2, cy = (area.top + area.bottom) / 2;
    if (radio) {
        HBRUSH brush = CreateSolidBrush(colour);
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        const HGDIOBJ oldBrush = SelectObject(dc, brush);
        const HGDIOBJ oldPen = SelectObject(dc, pen);
        Ellipse(dc, cx - 3, cy - 3, cx + 3, cy + 3);
        // The old objects go back first, because a brush or pen must not be deleted while it is
        // selected into a context.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
        return;
    }
    // Two strokes, each two pixels thick: down to the right, then up to the right.
    for (int i = 0; i < 7; ++i) {
        const LONG x = cx - 3 + i;
        // From left to right the tops of the seven columns lie at -1, 0, 1, 0, -1, -2 and -3 from
        // the centre, so the lowest point is the third column.
        const LONG y = i < 3 ? cy - 1 + i : cy + 1 - (i - 2);
        FillColour(dc, RECT{x, y, x + 1, y + 2}, colour);
    }
}

// A small solid triangle pointing right, centred in the area.
void DrawArrow(HDC dc, const RECT& area, COLORREF colour) {
    const LONG left = (area.left + area.right) / 2 - 2, cy = (area.top + area.bottom) / 2;
    // Four columns, each one pixel wide, with heights of 7, 5, 3 and 1 around the centre line.
    for (int i = 0; i < 4; ++i) FillColour(dc, RECT{left + i, cy - 3 + i, left + i + 1, cy + 4 - i}, colour);
}

void DrawBitmap(HDC dc, const RECT& area, HBITMAP bitmap) {
    BITMAP facts{};
    // Without the bitmap's size it cannot be centred, so nothing is drawn; the caller does not
    // fall back to the check mark.
    if (GetObject(bitmap, sizeof facts, &facts) == 0) return;
    // A bitmap larger than the area is centred too and sticks out on both sides: one 24 wide in
    // the area of 20 starts 2 pixels to its left.
    const int x = (area.left + area.right - facts.bmWidth) / 2, y = (area.top + area.bottom - facts.bmHeight) / 2;
    // With a width and height of 0, DrawState takes the size from the bitmap itself.
    DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, x, y, 0, 0, DST_BITMAP);
}

// Expects the menu font and the transparent background mode that PaintMenuWindow sets; with an
// opaque background the text would paint over the highlight.
void DrawPlainEntry(HDC dc, const MenuEntry& entry, const RECT& cell, bool selected) {
    if (IsSeparatorEntry(entry)) {
        // A dark row directly above a light one looks engraved: a cell from 22 to 30 gets them at
        // 25 and 26. The return comes before the highlight, so a selected separator looks no
        // different.
        const LONG middle = (cell.top + cell.bottom) / 2 - 1;
        FillColour(dc, RECT{cell.left + 1, middle, cell.right - 1, middle + 1}, GetSysColor(COLOR_BTNSHADOW));
        FillColour(dc, RECT{cell.left + 1, middle + 1, cell.right - 1, middle + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    if (selected) FillColour(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
    // Being disabled counts before being selected, so a disabled entry keeps its grey text even on
    // the highlight.
    const COLORREF colour = GetSysColor(!IsEnabledEntry(entry) ? COLOR_GRAYTEXT
                                        : selected             ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_MENUTEXT);
    const RECT check{cell.left, cell.top, cell.left + kCheckArea, cell.bottom};
    const bool checked = (entry.state & MF_CHECKED) != 0;
    // The entry's own bitmap for its present state wins over the built-in mark, and an unchecked
    // entry may have one too. An unchecked entry without a bitmap leaves the area empty.
    if (HBITMAP bitmap = checked ? entry.checked : entry.unchecked)
        DrawBitmap(dc, check, bitmap);
    else if (checked)
        DrawCheck(dc, check, (entry.type & MFT_RADIOCHECK) != 0, colour);
    const MenuLabel label = ParseMenuLabel(entry.text);
    SetTextColor(dc, colour);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Centres the text in the cell, 3 pixels down for a height of 13 in a cell of 19; a font
    // taller than the cell starts at its top instead of above it.
    const int y = cell.top + std::max<int>(0, (RectHeight(cell) - metrics.tmHeight) / 2);
    const RECT text{check.right, cell.top, cell.right - kArrowArea, cell.bottom};
    DrawMenuLabel(dc, check.right, y, text, label);
    if (!label.shortcut.empty()) {
        SIZE extent{};
        GetTextExtentPoint32(dc, label.shortcut.c_str(), static_cast<int>(label.shortcut.size()), &extent);
        // Shortcuts are aligned at their right ends, just before the arrow area, whatever the
        // length of the label.
        ExtTextOut(dc, text.right - extent.cx, y, ETO_CLIPPED, &text, label.shortcut.c_str(),
                   static_cast<UINT>(label.shortcut.size()), nullptr);
    }
    if (entry.submenu != nullptr)
        DrawArrow(dc, RECT{cell.right - kArrowArea, cell.top, cell.right, cell.bottom}, colour);
}

// Hands the entry to the owner through WM_DRAWITEM, with the entry's flags translated into item
// states. The whole entry is asked for each time, because the window is always repainted
// completely.
void DrawOwnerDrawnEntry(HDC dc, HWND owner, HMENU menu, const MenuEntry& entry, const RECT& cell, bool selected) {
    UINT state = selected ? kDrawSelected : 0;
    if (entry.state & MF_GRAYED) state |= kDrawGrayed;
    if (entry.state & MF_DISABLED) state |= kDrawDisabled;
    if (entry.state & MF_CHECKED) state |= kDrawChecked;
    DRAWITEMSTRUCT draw{ODT_MENU, 0, entry.id, kDrawEntire, state, reinterpret_cast<HWND>(menu), dc, cell, entry.data};
    // The owner may select its own font, colours or clipping; restoring the context keeps these
    // from reaching the arrow and the entries after it.
    const int saved = SaveDC(dc);
    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    RestoreDC(dc, saved);
    // The arrow comes after the owner's drawing, which would otherwise cover it.
    if (entry.submenu != nullptr)
        DrawArrow(dc, RECT{cell.right - kArrowArea, cell.top, cell.right, cell.bottom},
                  GetSysColor(!IsEnabledEntry(entry) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
}

// Works on a copy of the window's record, so the mutex is free again before anything is drawn:
// owner-drawn entries call the owner's procedure, and a call from there to, say,
// MenuWindowSelection would otherwise lock the same mutex twice.
void PaintMenuWindow(HWND hwnd, HDC dc) {
    MenuWindowView view;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        auto found = TheMenus().windows.find(hwnd);
        if (found == TheMenus().windows.end()) return;
        view = found->second;
    }
    // The entries are read anew for each painting, while the cells stay as they were laid out when
    // the window was made.
    const std::vector<MenuEntry> entries = CopyMenuEntries(view.menu);
    RECT client{};
    GetClientRect(hwnd, &client);
    // The background has to be filled first and in full, as WM_ERASEBKGND leaves it to this
    // painting.
    FillColour(dc, client, GetSysColor(COLOR_MENU));
    look::RaisedEdge(dc, client);
    const int saved = SaveDC(dc);
    SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    // The menu may have gained or lost entries since the layout; only those that have both an
    // entry and a cell are drawn.
    const std::size_t count = std::min(entries.size(), view.cells.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool selected = static_cast<int>(i) == view.selected;
        if (IsOwnerDrawn(entries[i]))
            DrawOwnerDrawnEntry(dc, view.owner, view.menu, entries[i], view.cells[i], selected);
        else
            DrawPlainEntry(dc, entries[i], view.cells[i], selected);
    }
    RestoreDC(dc, saved);
}

}  // namespace

HWND CreateMenuWindow(HMENU menu, HWND owner, int level, POINT at, const RECT* beside) {
    const std::vector<MenuEntry> entries = CopyMenuEntries(menu);
    if (entries.empty()) return nullptr;
    const MenuLayout layout = LayOut(owner, entries);
    const POINT place = PlaceOnScreen(layout.size, at, beside);
    // Made without WS_VISIBLE, so that nothing is painted before the window's record exists.
    HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, place.x, place.y,
                                 layout.size.cx, layout.size.cy, owner, nullptr, GetModuleHandle(nullptr), nullptr);
    if (window == nullptr) return nullptr;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        // Must come before the window is shown: PaintMenuWindow draws nothing for a window it has
        // no record of. No entry is selected at first.
        TheMenus().windows[window] = MenuWindowView{menu, owner, level, layout.cells, -1};
    }
    // Shown without activation, so the active window stays active; UpdateWindow then paints at
    // once instead of waiting for the message loop.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    return window;
}

// The record is not touched here: it goes when the window receives WM_NCDESTROY.
void DestroyMenuWindow(HWND window) { DestroyWindow(window); }

int MenuWindowEntryAt(HWND window, POINT screen) {
    RECT outer{};
    if (!GetWindowRect(window, &outer)) return -1;
    // Cells are relative to the window's corner: with the window at (100, 200), the point (110,
    // 225) becomes (10, 25).
    const POINT at{screen.x - outer.left, screen.y - outer.top};
    std::lock_guard<std::mutex> lock(TheState().mutex);
    auto found = TheMenus().windows.find(window);
    if (found == TheMenus().windows.end()) return -1;
    const std::vector<RECT>& cells = found->second.cells;
    // Right and bottom sides do not belong to a cell, so a point on the line between two entries
    // hits only the lower one. Separators and disabled entries are found as well; the caller has
    // to sort them out.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (at.x >= cells[i].left && at.x < cells[i].right && at.y >= cells[i].top && at.y < cells[i].bottom)
            return static_cast<int>(i);
    return -1;
}

// The way back from MenuWindowEntryAt: the cell is moved by the window's present position. The
// result has the form that CreateMenuWindow takes as `beside` for a submenu.
RECT MenuWindowEntryRect(HWND window, int position) {
    RECT outer{};
    if (!GetWindowRect(window, &outer)) return RECT{};
    std::lock_guard<std::mutex> lock(TheState().mutex);
    auto found = TheMenus().windows.find(window);
    if (found == TheMenus().windows.end() || position < 0 ||
        static_cast<std::size_t>(position) >= found->second.cells.size())
        return RECT{};
    const RECT& cell = found->second.cells[static_cast<std::size_t>(position)];
    return RECT{outer.left + cell.left, outer.top + cell.top, outer.left + cell.right, outer.top + cell.bottom};
}

// An unknown or already destroyed window also gives -1, the same as one with nothing selected.
int MenuWindowSelection(HWND window) {
    std::lock_guard<std::mutex> lock(TheState().mutex);
    auto found = TheMenus().windows.find(window);
    return found != TheMenus().windows.end() ? found->second.selected : -1;
}

void SelectInMenuWindow(HWND window, int position) {
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        auto found = TheMenus().windows.find(window);
        // Selecting the same entry again ends here, so repeated calls with one position cause no
        // repainting.
        if (found == TheMenus().windows.end() || found->second.selected == position) return;
        // The position is not checked against the cells; one that matches no entry, such as -1,
        // leaves all of them without highlight.
        found->second.selected = position;
    }
    // Done after the lock is released, because UpdateWindow runs WM_PAINT within this call and the
    // painting locks the same mutex.
    InvalidateRect(window, nullptr, 0);
    UpdateWindow(window);
}

LRESULT MenuWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            if (HDC dc = BeginPaint(hwnd, &paint)) {
                PaintMenuWindow(hwnd, dc);
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the painting covers the whole window
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;  // a menu is never the active window
        case WM_NCDESTROY: {
            // Also when its owner goes first and takes it along.
            std::lock_guard<std::mutex> lock(TheState().mutex);
            // From here on the lookups find no record, so questions about this window get -1 or an
            // empty rectangle.
            TheMenus().windows.erase(hwnd);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace orv::platform::win::internal
