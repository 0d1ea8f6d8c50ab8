/*
 * Attaches menus to top-level windows as bars, draws them and maps screen points back to entries.
 * PaintMenuBar lays the entries out and stores their rectangles; MenuBarEntryAt and
 * MenuBarItemRect read that stored layout, so they know only what the last paint recorded.
 * SetOpenMenuBarEntry changes the open entry in the shared menu state and redraws, and the paint
 * picks the highlight up from there. The state's mutex guards the menus and the layout, and is
 * released before messages are sent or windows redrawn.
 */
#include "platform/win/menus/menu_bar.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu_bar_internal.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/messages/control_notifications.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/default_caption_internal.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_state_internal.h"
#include "platform/win/windows/window_tree_internal.h"

namespace orv::platform::win {

using internal::Menu;
using internal::MenuEntry;
using internal::Menus;
using internal::State;
using internal::TheMenus;
using internal::TheState;

namespace {

// Owner-drawn item states of a DRAWITEMSTRUCT.
constexpr UINT kOdsSelected = 0x0001;
constexpr UINT kOdsGrayed = 0x0002;
constexpr UINT kOdsDisabled = 0x0004;
constexpr UINT kOdsChecked = 0x0008;
constexpr UINT kOdaDrawEntire = 0x0001;
constexpr int kTextPadding = 8;  // on each side of a text entry

// The last drawn rectangles of each window's bar entries, window coordinates.
std::unordered_map<HWND, std::vector<RECT>>& DrawnEntries() {
    // Read and changed only with the state's mutex held. An index in the vector is the entry's
    // position in the bar.
    static std::unordered_map<HWND, std::vector<RECT>> entries;
    return entries;
}

bool IsChild(const internal::Window& window) { return (window.style & WS_CHILD) != 0; }

// The window's bar, null for none; with the mutex held.
HMENU BarOf(State& state, HWND hwnd) {
    internal::Window* window = internal::FindWindowRecord(state, hwnd);
    return window != nullptr && !IsChild(*window) ? window->menu : nullptr;
}

}  // namespace

BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        internal::Window* window = internal::FindWindowOrFail(state, hwnd);
        if (window == nullptr) return 0;
        if (IsChild(*window)) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return 0;
        }
        // Null passes, as it removes the bar. For a dead handle FindMenu has already set the last
        // error.
        if (menu != nullptr && internal::FindMenu(menu) == nullptr) return 0;
        window->menu = menu;
        // The old layout belongs to the previous menu. Until the next paint, hit tests on this
        // window find no entry.
        DrawnEntries().erase(hwnd);
    }
    // The flags make the call ignore the zero position and size and the null order, leaving just
    // the frame change. The mutex is free by now, because this call can lead to messages and
    // painting that lock it.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return 1;
}

HMENU GetMenu(HWND hwnd) {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return BarOf(state, hwnd);
}

BOOL DrawMenuBar(HWND hwnd) {
    // GetMenu locks the mutex itself, so callers must not hold it. A child window or one without a
    // bar ends here and is not redrawn.
    if (GetMenu(hwnd) == nullptr) return 0;
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

BOOL InjectMenuBarChoice(HWND hwnd, UINT id) {
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        HMENU bar = BarOf(state, hwnd);
        Menu* menu = bar != nullptr ? internal::FindMenu(bar) : nullptr;
        // The search by command also enters the submenus, so a pick deep in the tree is accepted.
        const MenuEntry* entry = menu != nullptr ? internal::FindEntry(*menu, id, MF_BYCOMMAND) : nullptr;
        if (entry == nullptr || entry->submenu != nullptr || (entry->state & (MF_GRAYED | MF_DISABLED))) return 0;
    }
    return PostMessage(hwnd, WM_COMMAND, id, 0);
}

RECT MenuBarItemRect(HWND hwnd, int position) {
    RECT rect{};
    State& state = TheState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found = DrawnEntries().find(hwnd);
        if (found == DrawnEntries().end() || position < 0 || static_cast<std::size_t>(position) >= found->second.size())
            return rect;
        rect = found->second[static_cast<std::size_t>(position)];
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    // Stored rectangles count from the window's corner: {8, 30, 50, 50} in a window at (100, 200)
    // becomes {108, 230, 150, 250}.
    return RECT{rect.left + window.left, rect.top + window.top, rect.right + window.left, rect.bottom + window.top};
}

namespace internal {

void PaintMenuBar(HWND hwnd, HDC dc, RECT band) {
    std::vector<MenuEntry> entries;
    HMENU bar = nullptr;
    int open = -1;
    {
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        bar = BarOf(state, hwnd);
        Menu* menu = bar != nullptr ? FindMenu(bar) : nullptr;
        if (menu == nullptr) return;
        // A copy, because the loop below sends messages without the mutex and a handler may change
        // or destroy the menu meanwhile.
        entries = menu->items;
        if (TheMenus().openBar == hwnd) open = TheMenus().openBarEntry;
    }
    FillRect(dc, &band, GetSysColorBrush(COLOR_MENU));
    // Saved so that the font, text colour and background mode set below do not stay in the
    // caller's device context.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, MenuFont());
    std::vector<RECT> drawn;
    LONG x = band.left;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        const MenuEntry& entry = entries[position];
        const bool highlighted = static_cast<int>(position) == open;
        RECT cell{x, band.top, x, band.bottom};
        if (entry.state & MF_SEPARATOR) {
            // A separator takes no width but still gets a cell, which keeps the indexes in `drawn`
            // equal to entry positions.
            drawn.push_back(cell);
            continue;
        }
        if (entry.type & MFT_OWNERDRAW) {
            // The band's height is offered to the window, but only the width is read back; if the
            // handler leaves it 0, the entry takes no room.
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, entry.id, 0, static_cast<UINT>(RectHeight(band)), entry.data};
            SendMessage(hwnd, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            cell.right = x + static_cast<LONG>(measure.itemWidth);
            // The states add up: a grayed and checked entry that is not open gives 0x0002 | 0x0008
            // = 0x000A.
            UINT state = highlighted ? kOdsSelected : 0;
            if (entry.state & MF_GRAYED) state |= kOdsGrayed;
            if (entry.state & MF_DISABLED) state |= kOdsDisabled;
            if (entry.state & MF_CHECKED) state |= kOdsChecked;
            // For a menu item the structure's window field carries the menu handle, hence the
            // cast.
            DRAWITEMSTRUCT draw{ODT_MENU, 0,    entry.id,  kOdaDrawEntire, state, reinterpret_cast<HWND>(bar),
                                dc,       cell, entry.data};
            // A second save inside the first undoes whatever the handler selects or sets before
            // the next entry is drawn.
            const int inner = SaveDC(dc);
            SendMessage(hwnd, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            RestoreDC(dc, inner);
        } else {
            const MenuLabel label = ParseMenuLabel(entry.text);
            SIZE extent{};
            GetTextExtentPoint32(dc, label.text.c_str(), static_cast<int>(label.text.size()), &extent);
            // Padding goes on both sides: a text 30 wide starting at x = 100 ends at 100 + 30 + 16
            // = 146, where the next entry begins.
            cell.right = x + extent.cx + 2 * kTextPadding;
            if (highlighted) FillRect(dc, &cell, GetSysColorBrush(COLOR_HIGHLIGHT));
            const bool grayed = (entry.state & (MF_GRAYED | MF_DISABLED)) != 0;
            // Gray wins over the highlight, so an open but disabled entry has the highlighted
            // background with gray text.
            SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
            // Centres the text: 14 high in a band of 20 starts 3 below the top. Text taller than
            // the band starts at the top, not above it.
            const int y = band.top + std::max<LONG>(0, (RectHeight(band) - extent.cy) / 2);
            DrawMenuLabel(dc, x + kTextPadding, y, cell, label);
        }
        drawn.push_back(cell);
        x = cell.right;
    }
    RestoreDC(dc, saved);
    std::lock_guard<std::mutex> lock(TheState().mutex);
    // The layout is stored whole after the last entry, so readers see the previous layout or the
    // new one, never a part.
    DrawnEntries()[hwnd] = drawn;
}

int MenuBarEntryAt(HWND hwnd, POINT screen) {
    RECT window{};
    if (!GetWindowRect(hwnd, &window)) return -1;
    const POINT at{screen.x - window.left, screen.y - window.top};
    std::lock_guard<std::mutex> lock(TheState().mutex);
    auto found = DrawnEntries().find(hwnd);
    if (found == DrawnEntries().end()) return -1;
    const std::vector<RECT>& cells = found->second;
    // Right and bottom edges lie outside a cell, so a shared edge belongs to the later entry: with
    // cells 0 to 46 and 46 to 90, x = 46 gives position 1. A separator's empty cell is never hit.
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (at.x >= cells[i].left && at.x < cells[i].right && at.y >= cells[i].top && at.y < cells[i].bottom)
            return static_cast<int>(i);
    return -1;
}

void SetOpenMenuBarEntry(HWND hwnd, int position) {
    HWND before = nullptr;
    {
        std::lock_guard<std::mutex> lock(TheState().mutex);
        Menus& menus = TheMenus();
        if (menus.openBar == hwnd && menus.openBarEntry == position) return;
        before = menus.openBar;
        // Both fields change together. A negative position clears the open entry even if it
        // belongs to another window.
        menus.openBar = position >= 0 ? hwnd : nullptr;
        menus.openBarEntry = position >= 0 ? position : -1;
    }
    // When the highlight moves between windows, the old bar must be redrawn to lose it. Both
    // redraws wait until the mutex is released, since DrawMenuBar locks it.
    if (before != nullptr && before != hwnd) DrawMenuBar(before);
    DrawMenuBar(hwnd);
}

}  // namespace internal

}  // namespace orv::platform::win
