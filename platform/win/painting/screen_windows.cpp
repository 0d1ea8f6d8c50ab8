/*
 * Copies what a presenter needs to know about each top-level window into plain records, all under
 * one hold of the state's mutex, so the records agree with each other. Region rectangles and
 * titles are copied rather than referred to, and the caller can read them after the lock is
 * released. The list keeps the order of the desktop's children.
 */
#include "platform/win/painting/screen_windows.h"

#include <mutex>

#include "platform/win/classes/window_styles.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

using internal::State;
using internal::TheState;
using internal::Window;

std::vector<ScreenWindow> SnapshotScreenWindows() {
    State& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const RECT& screen = state.desktop->rect;
    std::vector<ScreenWindow> windows;
    windows.reserve(state.desktop->children.size());
    for (const Window* window : state.desktop->children) {
        ScreenWindow& shot = windows.emplace_back();
        shot.hwnd = window->handle;
        shot.rect = window->rect;
        shot.layered = (window->exStyle & WS_EX_LAYERED) != 0;
        shot.layeredSet = shot.layered && window->layeredSet;
        // Without attributes the record keeps the defaults of ScreenWindow: key 0, alpha 255, no
        // flags.
        if (shot.layeredSet) {
            shot.layeredKey = window->layeredKey;
            shot.layeredAlpha = window->layeredAlpha;
            shot.layeredFlags = window->layeredFlags;
        }
        // The same tests by which DrawWindow in screen_image.cpp skips a window; the two have to
        // change together.
        shot.shown = (window->style & WS_VISIBLE) && !(window->style & WS_MINIMIZE) && window->surface != nullptr &&
                     (!shot.layered || shot.layeredSet);
        shot.title = window->text;
        shot.icon = window->bigIcon != nullptr       ? window->bigIcon
                    : window->smallIcon != nullptr   ? window->smallIcon
                    : window->windowClass != nullptr ? window->windowClass->icon
                                                     : nullptr;
        if (window->windowRegion != nullptr) {
            auto region = state.regions.find(window->windowRegion);
            shot.hasRegion = region != state.regions.end();
            if (shot.hasRegion) shot.region = region->second.rects;
        }
        shot.topmost = (window->exStyle & WS_EX_TOPMOST) != 0;
        // The edges are compared with <= and >=, so a window reaching past the screen on some side
        // still counts as covering it.
        shot.fullScreen = shot.topmost && (window->style & WS_POPUP) && window->rect.left <= screen.left &&
                          window->rect.top <= screen.top && window->rect.right >= screen.right &&
                          window->rect.bottom >= screen.bottom;
        shot.pixelVersion = window->pixelVersion;
    }
    return windows;
}

}  // namespace orv::platform::win
