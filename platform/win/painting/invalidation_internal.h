#pragma once
// Update regions as windows are shown, hidden, moved and resized. Internal to platform/win; every
// function expects the state's mutex to be held.
#include "platform/gdi/internal/rect_set.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// The window was shown: it and its visible descendants are invalid all over, with erase and frame.
void InvalidateShownWindow(State& state, Window& window);

// WM_SETREDRAW's default: sets or clears the window's redraw flag (call without the mutex).
LRESULT SetRedrawFlag(HWND hwnd, bool on);

// The window was hidden: it and its descendants lose their update regions.
void DiscardUpdateRegions(Window& window);

// The window's client area changed size from `before` (client rectangle in window coordinates).
void InvalidateResizedWindow(State& state, Window& window, const RECT& before);

// What a window at `rect` (its parent's client coordinates) covers: the rectangle, cut to the
// window's region when it has one.
RectList ShapeAt(const State& state, const Window& window, const RECT& rect);

// A child of `parent` moved, shrank, was hidden or lost part of its region: the part of the
// parent's client area it covered and no longer covers (`area`, the parent's client coordinates)
// is invalid, with erase, for the parent and for its descendants that lie there (with their frames
// when those lie there), so that the child's pixels are painted over.
void InvalidateUncoveredArea(State& state, Window& parent, const RectList& area);

}  // namespace orv::platform::win::internal
