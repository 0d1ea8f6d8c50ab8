#pragma once
// Geometry and stacking of the window tree. Internal to platform/win; every function expects the
// state's mutex to be held.
#include <vector>

#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// The client area in the window's own coordinates (the window's top-left corner is 0, 0): the
// window rectangle less the non-client insets fixed at the last frame calculation, never of
// negative size; empty at 0, 0 for a minimised window.
RECT ClientRectOf(const Window& window);

// Fixes the non-client insets from the window's current styles and menu (at creation and at
// SetWindowPos with SWP_FRAMECHANGED, as Windows recalculates its client area).
void RecalculateFrame(Window& window);

// The window rectangle in screen coordinates, each side held at the ends of the coordinate range.
RECT ScreenRectOf(const Window& window);

// The origin of the window's client area in screen coordinates, held at the ends of the range.
POINT ClientOriginOf(const Window& window);

// The window's client rectangle in its parent's client coordinates (screen for top-level windows).
RECT ClientRectInParent(const Window& window);

bool IsTopLevel(const Window& window);

// The top-level window that contains the window (itself when it is top-level); null for the desktop.
Window* TopLevelAncestor(Window* window);

// The new order of the window's siblings (itself included) after placing it as SetWindowPos's
// `insertAfter` says, and its extended style afterwards (topmost may be gained or lost). Top-level
// windows keep two bands: every topmost window above every other. `insertAfter` must be a special
// value or a sibling.
struct Restacking {
    std::vector<Window*> order;
    DWORD exStyle;
};
Restacking PlanRestacking(State& state, Window& window, HWND insertAfter);

// Links a new window among its parent's children: a child at the bottom, a top-level window at the
// top of its band.
void LinkNewWindow(Window& window);

// Removes the window from its parent's children.
void UnlinkWindow(Window& window);

}  // namespace orv::platform::win::internal
