/*
 * Sets the caption buttons and moves a window between system frame and skin. The flag
 * kWindowSkinOn decides where the buttons and the title are read from, so the moment it changes
 * within SetWindowIsXP matters. Both setters finish by having the port repaint the skinned frame.
 */
#include "gui/windows/look/window_skin_switch.h"

#include <utility>

#include "gui/windows/core/theme_functions.h"
#include "gui/windows/look/window_title.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/windows/window_text.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

bool SkinOn(const CQuonWnd& window) { return (window.moreFlags & kWindowSkinOn) != 0; }

// The button bits of a set of styles.
std::int32_t ButtonsOf(win::DWORD styles) {
    return ((styles & win::WS_SYSMENU) ? kSysMenuButton : 0) | ((styles & win::WS_MINIMIZEBOX) ? kMinimizeButton : 0) |
           ((styles & win::WS_MAXIMIZEBOX) ? kMaximizeButton : 0);
}

}  // namespace

void SetWindowHasSysButtons(CQuonWnd& window, std::int32_t bits) {
    win::DWORD saved = 0, add = 0, remove = 0;
    if (bits & kSysMenuButton) {
        saved |= win::WS_SYSMENU;
        // Under the skin the style is neither added nor removed, only remembered in saved for the
        // time the skin goes off.
        if (!SkinOn(window)) add |= win::WS_SYSMENU;
    } else {
        remove |= win::WS_SYSMENU;
    }
    for (const auto& [bit, style] :
         {std::pair{kMinimizeButton, win::WS_MINIMIZEBOX}, std::pair{kMaximizeButton, win::WS_MAXIMIZEBOX}}) {
        if (bits & bit) {
            saved |= style;
            add |= style;
        } else {
            remove |= style;
        }
    }
    window.savedSystemButtons = saved;
    window.ModifyStyle(remove, add);
    GetWindowPorts().repaintSkinnedFrame(window);
}

std::int32_t GetWindowHasSysButtons(const CQuonWnd& window) {
    // A skinned window lacks the system-menu style, so its styles alone would miss that button.
    return ButtonsOf(SkinOn(window) ? window.savedSystemButtons : window.GetStyle());
}

void SetWindowHasSysMenu(CQuonWnd& window, bool on) {
    const std::int32_t bits = GetWindowHasSysButtons(window);
    SetWindowHasSysButtons(window, on ? bits | kSysMenuButton : bits & ~kSysMenuButton);
}

void SetWindowIsXP(CQuonWnd& window, bool on) {
    // Without this test a second switch-on would overwrite an open theme handle.
    if (SkinOn(window) == on) return;
    win::HWND hwnd = window.GetSafeHwnd();
    const ThemeFunctions& themes = Themes();
    if (on) {
        window.ModifyStyle(win::WS_SYSMENU, 0);
        // The caption was empty while the title font drew the text; under the skin the title is
        // read from the caption, so the text returns there.
        if (window.titleFont != nullptr) win::SetWindowText(hwnd, window.titleText.c_str());
        window.moreFlags |= kWindowSkinOn;
        if (themes.OpenThemeData != nullptr) window.themeHandle = themes.OpenThemeData(hwnd, L"WINDOW");
    } else {
        if (window.titleFont != nullptr) {
            // This must run while the flag is still on: afterwards GetWindowTitleText would return
            // the old kept text instead of the caption.
            window.titleText = GetWindowTitleText(window).value_or("");
            win::SetWindowText(hwnd, "");
        }
        // The flag goes first, since SetWindowHasSysButtons adds the system-menu style only to a
        // window without the skin.
        window.moreFlags &= static_cast<std::uint16_t>(~kWindowSkinOn);
        SetWindowHasSysButtons(window, ButtonsOf(window.savedSystemButtons));
        if (window.themeHandle != nullptr && themes.CloseThemeData != nullptr)
            themes.CloseThemeData(window.themeHandle);
        window.themeHandle = nullptr;
    }
    win::InvalidateRect(hwnd, nullptr, 1);
    GetWindowPorts().repaintSkinnedFrame(window);
}

}  // namespace orv::gui
