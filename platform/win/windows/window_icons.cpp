/*
 * Stores and answers a window's own icons in its record, and picks the caption's icon from them
 * with the class's and the application's icon as fallbacks.
 */
#include "platform/win/windows/window_icons.h"

#include <mutex>
#include <utility>

#include "platform/gdi/icons.h"
#include "platform/win/windows/window_icons_internal.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

LRESULT DefaultIconMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (wParam != ICON_SMALL && wParam != ICON_BIG) return 0;
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    Window* window = FindWindowRecord(state, hwnd);
    if (window == nullptr) return 0;
    HICON& kept = wParam == ICON_BIG ? window->bigIcon : window->smallIcon;
    // Only the handle is swapped; the replaced icon is handed back and not destroyed here.
    if (message == WM_SETICON) return reinterpret_cast<LRESULT>(std::exchange(kept, reinterpret_cast<HICON>(lParam)));
    return reinterpret_cast<LRESULT>(kept);
}

HICON CaptionIconOf(HWND hwnd) {
    {
        // The block ends the lock before LoadIcon is called. A window that does not exist gives
        // null, not the application icon.
        State& state = TheState();
        std::lock_guard<std::mutex> lock(state.mutex);
        Window* window = FindWindowRecord(state, hwnd);
        if (window == nullptr) return nullptr;
        HICON classIcon = window->windowClass ? window->windowClass->icon : nullptr;
        for (HICON icon : {window->smallIcon, window->bigIcon, classIcon})
            if (icon != nullptr) return icon;
    }
    return LoadIcon(nullptr, IDI_APPLICATION);
}

}  // namespace orv::platform::win::internal
