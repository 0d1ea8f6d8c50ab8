#pragma once
// A full-screen window of the window system (a topmost popup over its whole screen, the snapshot's
// full-screen mark) on the real display: its real window covers the display. Where the program
// asked for a display setting other than the desktop's (the window system's current setting) and
// the display lists a mode of that size, the display is switched to it: the real window goes into
// SDL's exclusive full screen, which gives the desktop's mode back when it ends. Otherwise the
// display keeps its mode, and a window of another size than the display shows scaled with its
// aspect kept, centred between black bars.
#include <SDL.h>

#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

// The display's mode for the window system's current display setting, when that is not the
// desktop's and the display lists a mode of its size (the deepest of them); false otherwise.
bool WantedDisplayMode(const sdl::SdlVideoFunctions& sdl, SDL_DisplayMode* mode);

// Where a `width` x `height` picture lands in an `outerWidth` x `outerHeight` area when scaled to
// fill as much of it as it can with its aspect kept, centred.
SDL_Rect FitKeepingAspect(int width, int height, int outerWidth, int outerHeight);

}  // namespace orv::platform::desktop
