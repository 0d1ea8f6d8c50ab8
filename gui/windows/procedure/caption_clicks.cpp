/*
 * Handles mouse presses on a window's caption and offers a system menu for windows that are
 * skinned or have lost their own. The press, right-release and menu-request handlers lead to
 * OpenSkinSystemMenu, which borrows the main window's system menu, sets its items to suit the
 * clicked window and records that window and the item ids in the shared GUI cells.
 * HandleSystemMenuCommand later uses these cells to carry out the choice on the recorded window.
 * The hit tests take screen points and convert them to window-relative ones.
 */
#include "gui/windows/procedure/caption_clicks.h"

#include "gui/windows/core/gui_cells.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "platform/mfc/wnd.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_messages.h"
#include "platform/win/menus/menu.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/messages/window_messages.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/system_metrics.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool SkinOn(const CQuonWnd& window) { return (window.moreFlags & kWindowSkinOn) != 0; }
bool HasSystemMenu(const CQuonWnd& window) { return (window.savedSystemButtons & win::WS_SYSMENU) != 0; }
// Whether the skin system menu stands in for the system's: a skinned window, or one whose system
// menu was taken away.
bool UsesSkinSystemMenu(const CQuonWnd& window) { return SkinOn(window) || !HasSystemMenu(window); }

// A screen point relative to the window's top-left corner.
win::POINT InWindow(const CQuonWnd& window, win::POINT screen) {
    win::RECT rect{};
    win::GetWindowRect(window.GetSafeHwnd(), &rect);
    return win::POINT{screen.x - rect.left, screen.y - rect.top};
}

// The macros keep the sign of each half: on a monitor left of or above the primary one, screen
// coordinates are negative.
win::POINT PointOf(win::LPARAM lParam) { return win::POINT{win::GET_X_LPARAM(lParam), win::GET_Y_LPARAM(lParam)}; }

// The caption icon's square relative to the window: left SM_CXFRAME + 2, top SM_CYFRAME + 2, 16 by
// 16, edges included.
bool InCaptionIcon(const CQuonWnd& window, win::POINT screen) {
    const win::POINT at = InWindow(window, screen);
    const int left = win::GetSystemMetrics(win::SM_CXFRAME) + 2;
    const int top = win::GetSystemMetrics(win::SM_CYFRAME) + 2;
    // If SM_CXFRAME is 4, left is 6 and the icon takes x from 6 to 22, which is 17 positions
    // because both edges count.
    return at.x >= left && at.x <= left + 16 && at.y >= top && at.y <= top + 16;
}

// The caption strip relative to the window, its bounds excluded.
bool InCaptionStrip(const CQuonWnd& window, win::POINT screen) {
    const win::POINT at = InWindow(window, screen);
    win::RECT rect{};
    win::GetWindowRect(window.GetSafeHwnd(), &rect);
    const int frameX = win::GetSystemMetrics(win::SM_CXFRAME);
    const int frameY = win::GetSystemMetrics(win::SM_CYFRAME);
    // If both frame metrics are 4, the caption height is 23 and the window is 300 wide, the strip
    // covers x from 5 to 295 and y from 3 to 26.
    return at.x > frameX && at.x < RectWidth(rect) - frameX && at.y > frameY - 2 &&
           at.y < frameY + win::GetSystemMetrics(win::SM_CYCAPTION);
}

// Asks the window to close as its close button does: WM_CLOSE, so that the close flag, the close
// callback and the auto-close rule decide, never the end of the whole program.
void RequestClose(CQuonWnd& window) { win::SendMessage(window.GetSafeHwnd(), win::WM_CLOSE, 0, 0); }

}  // namespace

// Mode 0 raises the window and returns false; mode 1 opens the skin system menu if the point is on
// the caption icon, and returns true only if it opened. Other modes do nothing.
bool CQuonWnd::OnClickActivate(int mode, int x, int y) {
    if (mode == 0) {
        // The ancestors are raised without activation, from the nearest outwards; the window
        // itself comes last and may be activated, as its call leaves out SWP_NOACTIVATE.
        for (CQuonWnd* above = parent; above != nullptr; above = above->parent)
            win::SetWindowPos(above->GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0,
                              win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
        win::SetWindowPos(GetSafeHwnd(), win::HWND_TOP, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
        return false;
    }
    if (mode != 1 || !UsesSkinSystemMenu(*this) || !InCaptionIcon(*this, win::POINT{x, y})) return false;
    return OpenSkinSystemMenu(*this, x, y);
}

bool OpenSkinSystemMenu(CQuonWnd& window, int x, int y) {
    platform::mfc::CWnd* main = host::Host().mainWindow;
    win::HMENU menu = main != nullptr ? win::GetSystemMenu(main->GetSafeHwnd(), 0) : nullptr;
    if (menu == nullptr) return false;
    const bool restored = (window.flags & kWindowRestored) != 0;
    const bool maximised = (window.moreFlags & kWindowMaximised) != 0;
    const bool minimised = !restored && !maximised;
    auto enable = [&](win::UINT position, bool on) {
        win::EnableMenuItem(menu, position, win::MF_BYPOSITION | (on ? win::MF_ENABLED : win::MF_GRAYED));
    };
    // The menu belongs to the main window and keeps the greying from its last opening, so the
    // first eight positions are enabled again before the exceptions are set. For a restored window
    // with a minimise box but no maximise box, positions 0, 1, 2 and 4 end up grey and 3 stays
    // enabled.
    for (win::UINT position = 0; position < 8; ++position) enable(position, true);
    enable(0, !restored);
    enable(1, false);
    enable(2, false);
    enable(3, !minimised && (window.savedSystemButtons & win::WS_MINIMIZEBOX) != 0);
    enable(4, !maximised && (window.savedSystemButtons & win::WS_MAXIMIZEBOX) != 0);
    GuiCells& gui = Gui();
    // The order matters: HandleSystemMenuCommand takes these four ids by index as restore,
    // minimise, maximise and close.
    const int positions[4] = {0, 3, 4, 6};
    for (int i = 0; i < 4; ++i) gui.systemMenuIds[i] = win::GetMenuItemID(menu, positions[i]);
    // Set before the menu opens, because the command it produces carries an item id but not the
    // window it is meant for.
    gui.systemMenuWindow = &window;
    win::TrackPopupMenu(menu, 0, x, y, 0, window.GetSafeHwnd(), nullptr);
    return true;
}

bool HandleSystemMenuCommand(win::WPARAM wParam) {
    GuiCells& gui = Gui();
    // The high word is 0 for a menu choice; accelerators and control notifications with another
    // code are left to others, as are ids that match none of the four.
    if (win::HIWORD(wParam) != 0 || gui.systemMenuWindow == nullptr) return false;
    const std::uint32_t id = win::LOWORD(wParam);
    CQuonWnd& target = *gui.systemMenuWindow;
    if (id == gui.systemMenuIds[0]) {
        win::ShowWindow(target.GetSafeHwnd(), win::SW_RESTORE);
    } else if (id == gui.systemMenuIds[1]) {
        win::ShowWindow(target.GetSafeHwnd(), win::SW_MINIMIZE);
    } else if (id == gui.systemMenuIds[2]) {
        win::ShowWindow(target.GetSafeHwnd(), win::SW_SHOWMAXIMIZED);
    } else if (id == gui.systemMenuIds[3]) {
        RequestClose(target);
    } else {
        return false;
    }
    return true;
}

bool HandleCaptionPress(CQuonWnd& window, win::LPARAM lParam) {
    const win::POINT point = PointOf(lParam);
    // Raising comes first, so that the window is already on top when the menu opens over it in the
    // next step.
    window.OnClickActivate(0);
    if (window.OnClickActivate(1, point.x, point.y)) return true;
    return SkinOn(window) && (window.moreFlags & kWindowMaximised) &&
           point.y < win::GetSystemMetrics(win::SM_CYFRAME) + win::GetSystemMetrics(win::SM_CYCAPTION);
}

bool HandleCaptionRightPress(const CQuonWnd& window) { return UsesSkinSystemMenu(window); }

bool HandleCaptionRightRelease(CQuonWnd& window, win::LPARAM lParam) {
    if (!UsesSkinSystemMenu(window)) return false;
    const win::POINT point = PointOf(lParam);
    // The menu opens only over the caption strip, but the release counts as handled wherever it
    // happened.
    if (InCaptionStrip(window, point)) OpenSkinSystemMenu(window, point.x, point.y);
    return true;
}

void HandleSystemMenuRequest(CQuonWnd& window) {
    if (!UsesSkinSystemMenu(window)) return;
    win::POINT cursor{};
    // The request is given no point here, so the menu opens at the mouse position.
    win::GetCursorPos(&cursor);
    OpenSkinSystemMenu(window, cursor.x, cursor.y);
}

bool HandleCaptionIconDoubleClick(CQuonWnd& window, win::LPARAM lParam) {
    if (!UsesSkinSystemMenu(window) || !InCaptionIcon(window, PointOf(lParam))) return false;
    // Closing goes through the same WM_CLOSE as the menu's close item, so both follow the same
    // rules.
    RequestClose(window);
    return true;
}

}  // namespace orv::gui
