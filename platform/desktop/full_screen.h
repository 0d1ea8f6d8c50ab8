#pragma once
// A full-screen window of the window system (a topmost popup over its whole screen, the snapshot's
// full-screen mark) on the real display: its real window covers the display. Where the display
// keeps its mode (display_modes.h), a window of another size than the display shows scaled with
// its aspect kept, centred between black bars.
#include <SDL.h>

namespace orv::platform::desktop {

// Where a `width` x `height` picture lands in an `outerWidth` x `outerHeight` area when scaled to
// fill as much of it as it can with its aspect kept, centred.
SDL_Rect FitKeepingAspect(int width, int height, int outerWidth, int outerHeight);

}  // namespace orv::platform::desktop
