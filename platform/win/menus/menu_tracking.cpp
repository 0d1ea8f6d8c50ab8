// The modal loop in which a person follows menus with the real mouse and keyboard.

#include <mutex>
#include <optional>
#include <vector>

#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/input/mouse_size_move_internal.h"
#include "platform/win/menus/menu_bar.h"
#include "platform/win/menus/menu_bar_internal.h"
#include "platform/win/menus/menu_internal.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/menus/menu_tracking_internal.h"
#include "platform/win/menus/menu_window_internal.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {
namespace {

// An entry whose submenu can be opened.
bool Opens(const MenuEntry& entry) { return entry.submenu != nullptr && IsEnabledEntry(entry); }

// The positions of the entries whose mnemonic the character is.
std::vector<int> MnemonicMatches(const std::vector<MenuEntry>& entries, unsigned character) {
    const unsigned wanted = LowerLatin1(character);
    std::vector<int> matches;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!IsSeparatorEntry(entries[i]) && ParseMenuLabel(entries[i].text).mnemonic == wanted)
            matches.push_back(static_cast<int>(i));
    return matches;
}

bool IsClientMouse(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }
bool IsNonClientMouse(UINT message) { return message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK; }
bool IsPointerMove(UINT message) { return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE; }
bool IsLeftButtonUp(UINT message) { return message == WM_LBUTTONUP || message == WM_NCLBUTTONUP; }
bool IsPress(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

// The screen point of a mouse message: client coordinates of its window, the screen's for the
// non-client ones.
POINT MenuPointOf(const MSG& msg) {
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (IsClientMouse(msg.message)) ClientToScreen(msg.hwnd, &point);
    return point;
}

bool WindowHolds(HWND window, POINT point) {
    RECT rect{};
    return GetWindowRect(window, &rect) && point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

class Tracking {
 public:
    // `bar`: the owner's menu bar is followed, its entries opening their menus. `keyboard`: the bar
    // was selected from the keyboard, and stays selected while no menu of it is open.
    Tracking(HWND owner, bool bar, bool keyboard = false)
        : owner_(owner), bar_(bar), keyboard_(keyboard), active_(GetActiveWindow()) {}
    ~Tracking() {
        CloseFrom(0);
        if (bar_) SetOpenMenuBarEntry(owner_, -1);
    }
    Tracking(const Tracking&) = delete;
    Tracking& operator=(const Tracking&) = delete;

    bool OpenPopup(HMENU menu, POINT at) { return Open(menu, at, nullptr, false); }

    // Opens the menu of the bar entry at the position in place of what is open.
    bool OpenBarEntry(int position, bool highlightFirst) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(owner_));
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return false;
        const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
        if (!Opens(entry)) return false;
        CloseFrom(0);
        barEntry_ = position;
        SetOpenMenuBarEntry(owner_, position);
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(entry.submenu),
                    MAKELPARAM(static_cast<unsigned>(position), 0));
        const RECT cell = MenuBarItemRect(owner_, position);
        return Open(entry.submenu, POINT{cell.left, cell.bottom}, nullptr, highlightFirst);
    }

    // Highlights the bar entry at the position with no menu open (the bar selected from the
    // keyboard); false for no such entry or a separator.
    bool SelectBarEntry(int position) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(owner_));
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size() ||
            IsSeparatorEntry(entries[static_cast<std::size_t>(position)]))
            return false;
        CloseFrom(0);
        barEntry_ = position;
        SetOpenMenuBarEntry(owner_, position);
        return true;
    }

    // The bar entry whose mnemonic the character is opens its menu with its first entry
    // highlighted, or is chosen when it is a command; false when no entry has that mnemonic.
    bool OpenBarMnemonic(unsigned character) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(owner_));
        const std::vector<int> matches = MnemonicMatches(entries, character);
        if (matches.empty()) return false;
        int next = matches[0];
        for (const int match : matches)
            if (match > barEntry_) {
                next = match;
                break;
            }
        if (matches.size() > 1 || !OpenBarEntry(next, true)) {
            if (!SelectBarEntry(next)) return false;
            if (matches.size() == 1) ChooseBarCommand(next);
        }
        return true;
    }

    // Runs the loop until the menus close: the command chosen, 0 for none.
    UINT Run() {
        MSG msg{};
        while (!done_ && (!levels_.empty() || BarSelected())) {
            const BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got == 0) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got < 0) break;
            if (IsClientMouse(msg.message) || IsNonClientMouse(msg.message)) {
                Mouse(msg);
            } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                TranslateMessage(&msg);
                Key(msg.wParam, (HIWORD(static_cast<std::uintptr_t>(msg.lParam)) & KF_REPEAT) != 0);
            } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                Character(static_cast<unsigned>(msg.wParam));
            } else if (msg.message != WM_KEYUP && msg.message != WM_SYSKEYUP) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            if (!done_ && StillWanted()) continue;
            done_ = true;
        }
        return chosen_;
    }

 private:
    struct Level {
        HMENU menu;
        HWND window;
    };

    // The bar selected from the keyboard with none of its menus open.
    bool BarSelected() const { return keyboard_ && levels_.empty() && barEntry_ >= 0; }

    bool StillWanted() const {
        if (!IsWindow(owner_)) return false;
        // A menu that is open holds the mouse; the bar alone holds nothing, which no other window may take.
        if (levels_.empty() ? !BarSelected() || GetCapture() != nullptr : GetCapture() != levels_[0].window)
            return false;
        const HWND active = GetActiveWindow();
        if (active == active_) return true;
        for (const Level& level : levels_)
            if (level.window == active) return true;
        return false;
    }

    bool Open(HMENU menu, POINT at, const RECT* beside, bool highlightFirst) {
        HWND window = CreateMenuWindow(menu, owner_, static_cast<int>(levels_.size()), at, beside);
        if (window == nullptr) return false;
        levels_.push_back(Level{menu, window});
        if (levels_.size() == 1) SetCapture(window);
        if (highlightFirst) MoveHighlight(levels_.size() - 1, 1);
        return true;
    }

    // Closes the menus from the level down.
    void CloseFrom(std::size_t level) {
        while (levels_.size() > level) {
            const HWND window = levels_.back().window;
            levels_.pop_back();
            if (levels_.empty() && GetCapture() == window) ReleaseCapture();
            DestroyMenuWindow(window);
        }
    }

    // Opens the submenu of the entry at the position in the level, closing what was open below.
    void OpenSubmenu(std::size_t level, int position, bool highlightFirst) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[level].menu);
        const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
        if (level + 1 < levels_.size() && levels_[level + 1].menu == entry.submenu) {
            if (highlightFirst && MenuWindowSelection(levels_[level + 1].window) < 0) MoveHighlight(level + 1, 1);
            return;
        }
        CloseFrom(level + 1);
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(entry.submenu),
                    MAKELPARAM(static_cast<unsigned>(position), 0));
        if (done_ || levels_.size() != level + 1) return;
        RECT beside = MenuWindowEntryRect(levels_[level].window, position);
        RECT outer{};
        GetWindowRect(levels_[level].window, &outer);
        beside.left = outer.left;
        beside.right = outer.right;
        Open(entry.submenu, POINT{beside.right, beside.top}, &beside, highlightFirst);
    }

    // Highlights the entry; a submenu entry's menu opens (mouse) and deeper menus close.
    void Hover(std::size_t level, int position) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[level].menu);
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return;
        const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
        if (IsSeparatorEntry(entry)) return;
        armed_ = true;
        SelectInMenuWindow(levels_[level].window, position);
        if (Opens(entry))
            OpenSubmenu(level, position, false);
        else
            CloseFrom(level + 1);
    }

    // The entry chosen: a command ends the loop with it; a submenu opens with its first entry
    // highlighted; grayed entries and separators do nothing.
    void Choose(std::size_t level, int position) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[level].menu);
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return;
        const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
        if (IsSeparatorEntry(entry) || !IsEnabledEntry(entry)) return;
        if (entry.submenu != nullptr) {
            SelectInMenuWindow(levels_[level].window, position);
            OpenSubmenu(level, position, true);
            return;
        }
        chosen_ = entry.id;
        done_ = true;
    }

    // Moves the level's highlight to the next entry that is no separator in the direction, round
    // the ends; from none, to the first (down) or the last (up).
    void MoveHighlight(std::size_t level, int direction) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[level].menu);
        const int count = static_cast<int>(entries.size());
        int position = MenuWindowSelection(levels_[level].window);
        if (position < 0) position = direction > 0 ? -1 : count;
        for (int step = 0; step < count; ++step) {
            position = ((position + direction) % count + count) % count;
            if (IsSeparatorEntry(entries[static_cast<std::size_t>(position)])) continue;
            CloseFrom(level + 1);
            SelectInMenuWindow(levels_[level].window, position);
            return;
        }
    }

    // The next bar entry in the direction whose menu can open (`opening`), or that is no
    // separator, round the ends; -1 for none.
    int NextBarEntry(int direction, bool opening) const {
        const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(owner_));
        const int count = static_cast<int>(entries.size());
        int position = barEntry_;
        for (int step = 0; step < count; ++step) {
            position = ((position + direction) % count + count) % count;
            const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
            if (opening ? Opens(entry) : !IsSeparatorEntry(entry)) return position;
        }
        return -1;
    }

    // The deepest level whose window holds the point; -1 for none.
    int LevelAt(POINT point) const {
        for (std::size_t i = levels_.size(); i-- > 0;)
            if (WindowHolds(levels_[i].window, point)) return static_cast<int>(i);
        return -1;
    }

    void Mouse(const MSG& msg) {
        const POINT point = MenuPointOf(msg);
        const int level = LevelAt(point);
        const int position =
            level >= 0 ? MenuWindowEntryAt(levels_[static_cast<std::size_t>(level)].window, point) : -1;
        const int barEntry = bar_ && level < 0 ? MenuBarEntryAt(owner_, point) : -1;
        if (IsPointerMove(msg.message)) {
            if (level >= 0 && position >= 0)
                Hover(static_cast<std::size_t>(level), position);
            else if (barEntry >= 0 && barEntry != barEntry_ && BarSelected())
                SelectBarEntry(barEntry);
            else if (barEntry >= 0 && barEntry != barEntry_)
                OpenBarEntry(barEntry, false);
            return;
        }
        if (IsPress(msg.message)) {
            if (level >= 0) {
                armed_ = true;
                if (position >= 0) Hover(static_cast<std::size_t>(level), position);
                return;
            }
            if (barEntry >= 0 && (barEntry != barEntry_ || BarSelected())) {
                if (!OpenBarEntry(barEntry, false)) ChooseBarCommand(barEntry);
                return;
            }
            done_ = true;  // outside the menus, or on the open bar entry: they close
            return;
        }
        if (IsLeftButtonUp(msg.message) && armed_ && level >= 0 && position >= 0)
            Choose(static_cast<std::size_t>(level), position);
    }

    // A press on a command entry of the bar while a menu is open chooses it.
    void ChooseBarCommand(int position) {
        const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(owner_));
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return;
        const MenuEntry& entry = entries[static_cast<std::size_t>(position)];
        if (IsSeparatorEntry(entry) || !IsEnabledEntry(entry) || entry.submenu != nullptr) return;
        chosen_ = entry.id;
        done_ = true;
    }

    void Key(WPARAM key, bool repeat) {
        if (key == VK_MENU || key == VK_F10) {  // the menu keys leave the menus (a held key once)
            if (!repeat) done_ = true;
            return;
        }
        if (levels_.empty()) {
            BarKey(key);
            return;
        }
        const std::size_t deepest = levels_.size() - 1;
        const int highlighted = MenuWindowSelection(levels_[deepest].window);
        switch (key) {
            case VK_ESCAPE:
                if (deepest > 0 || keyboard_)
                    CloseFrom(deepest);  // from the bar's first menu, back to the bar
                else
                    done_ = true;
                break;
            case VK_UP:
            case VK_DOWN:
                MoveHighlight(deepest, key == VK_DOWN ? 1 : -1);
                break;
            case VK_RIGHT: {
                const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[deepest].menu);
                if (highlighted >= 0 && static_cast<std::size_t>(highlighted) < entries.size() &&
                    Opens(entries[static_cast<std::size_t>(highlighted)]))
                    OpenSubmenu(deepest, highlighted, true);
                else if (bar_)
                    OpenBarEntry(NextBarEntry(1, true), true);
                break;
            }
            case VK_LEFT:
                if (deepest > 0)
                    CloseFrom(deepest);
                else if (bar_)
                    OpenBarEntry(NextBarEntry(-1, true), true);
                break;
            case VK_RETURN:
                Choose(deepest, highlighted);
                break;
            default:
                break;
        }
    }

    // A key while the bar is selected with no menu open: left and right move along the bar, down,
    // up and Return open the entry's menu (Return chooses a command of the bar), Escape leaves.
    void BarKey(WPARAM key) {
        switch (key) {
            case VK_ESCAPE:
                done_ = true;
                break;
            case VK_LEFT:
            case VK_RIGHT:
                SelectBarEntry(NextBarEntry(key == VK_RIGHT ? 1 : -1, false));
                break;
            case VK_UP:
            case VK_DOWN:
            case VK_RETURN:
                if (!OpenBarEntry(barEntry_, true) && key == VK_RETURN) ChooseBarCommand(barEntry_);
                break;
            default:
                break;
        }
    }

    void Character(unsigned character) {
        if (character < 0x20) return;  // the control characters of the keys above
        if (levels_.empty()) {
            OpenBarMnemonic(character);
            return;
        }
        const std::size_t deepest = levels_.size() - 1;
        const std::vector<MenuEntry> entries = CopyMenuEntries(levels_[deepest].menu);
        const std::vector<int> matches = MnemonicMatches(entries, character);
        if (matches.empty()) return;
        if (matches.size() == 1) {
            SelectInMenuWindow(levels_[deepest].window, matches[0]);
            Choose(deepest, matches[0]);
            return;
        }
        const int highlighted = MenuWindowSelection(levels_[deepest].window);
        int next = matches[0];
        for (const int match : matches)
            if (match > highlighted) {
                next = match;
                break;
            }
        CloseFrom(deepest + 1);
        SelectInMenuWindow(levels_[deepest].window, next);
    }

    HWND owner_;
    bool bar_;
    bool keyboard_;
    HWND active_;
    int barEntry_ = -1;
    std::vector<Level> levels_;
    bool armed_ = false;  // a release over a command entry chooses it
    bool done_ = false;
    UINT chosen_ = 0;
};

}  // namespace

UINT FollowPopupMenu(HMENU menu, POINT at, HWND owner) {
    Tracking tracking(owner, false);
    if (!tracking.OpenPopup(menu, at)) return 0;
    return tracking.Run();
}

namespace {

// Follows the window's menu bar (WM_INITMENU first) from what `start` opened or selected until the
// menus close; the command chosen is posted to the window.
template <typename Start>
void FollowMenuBar(HWND hwnd, bool keyboard, Start start) {
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(hwnd)), 0);
    UINT chosen = 0;
    {
        Tracking tracking(hwnd, true, keyboard);
        if (!start(tracking)) return;
        chosen = tracking.Run();
    }
    if (chosen != 0 && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, chosen, 0);
}

}  // namespace

void PressMenuBar(HWND hwnd, POINT point) {
    const int position = MenuBarEntryAt(hwnd, point);
    const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(hwnd));
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return;
    const MenuEntry entry = entries[static_cast<std::size_t>(position)];
    if (IsSeparatorEntry(entry) || !IsEnabledEntry(entry)) return;
    if (entry.submenu == nullptr) {
        const std::optional<POINT> release = FollowLeftButton(hwnd, [](POINT) {});
        if (release && IsWindow(hwnd) && MenuBarEntryAt(hwnd, *release) == position)
            PostMessage(hwnd, WM_COMMAND, entry.id, 0);
        return;
    }
    FollowMenuBar(hwnd, false, [position](Tracking& tracking) { return tracking.OpenBarEntry(position, false); });
}

void FollowMenuBarKeys(HWND hwnd, unsigned character) {
    const std::vector<MenuEntry> entries = CopyMenuEntries(GetMenu(hwnd));
    if (character != 0 && MnemonicMatches(entries, character).empty()) return;
    FollowMenuBar(hwnd, true, [character, &entries](Tracking& tracking) {
        if (character != 0) return tracking.OpenBarMnemonic(character);
        for (int position = 0; position < static_cast<int>(entries.size()); ++position)
            if (tracking.SelectBarEntry(position)) return true;
        return false;
    });
}

}  // namespace orv::platform::win::internal
