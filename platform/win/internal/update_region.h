#pragma once
// Update regions as windows are shown, hidden and resized. Internal to platform/win; every function
// expects the state's mutex to be held.
#include "platform/win/internal/window_state.h"

namespace orv::platform::win::internal {

// The window was shown: it and its visible descendants are invalid all over, with erase and frame.
void InvalidateShownWindow(State& state, Window& window);

// WM_SETREDRAW's default: sets or clears the window's redraw flag (call without the mutex).
LRESULT SetRedrawFlag(HWND hwnd, bool on);

// The window was hidden: it and its descendants lose their update regions.
void DiscardUpdateRegions(Window& window);

// The window's client area changed size from `before` (client rectangle in window coordinates).
void InvalidateResizedWindow(State& state, Window& window, const RECT& before);

}  // namespace orv::platform::win::internal
