#pragma once
// Whether a run shows its windows on a real display, chosen once at the runtime's start from the
// environment:
// - SDL_VIDEODRIVER=dummy or offscreen: headless, whatever else is set (SDL's own way of saying
//   "no display");
// - ORRIVANE_DESKTOP=0: headless; ORRIVANE_DESKTOP=1: the presenter, display or not (a display that
//   cannot be opened then says so);
// - otherwise the presenter when DISPLAY or WAYLAND_DISPLAY names a display, else headless.
// Test harnesses and scripts/convert set ORRIVANE_DESKTOP=0 for the programs they run.
#include <functional>

namespace orv::platform::desktop {

enum class DesktopChoice { kHeadless, kPresenter };

// The choice for an environment that `variable` reads (null or empty: not set).
DesktopChoice ChooseDesktop(const std::function<const char*(const char* name)>& variable);
// The choice for the process's own environment.
DesktopChoice ChooseDesktop();

}  // namespace orv::platform::desktop
