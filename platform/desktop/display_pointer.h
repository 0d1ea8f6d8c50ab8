#pragma once
// Where the real pointer is on the whole display, also over no window of the program. SDL's own
// answer goes stale on X11 (it is renewed only by the input extension's raw events, which input
// that other programs make, such as xdotool's, does not bring), so on X11 the X server is asked
// itself, through a connection of its own (libX11, opened at the first use). The presenter's
// thread only.
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

// The pointer's place in the display's coordinates.
void ReadDisplayPointer(const sdl::SdlVideoFunctions& sdl, int* x, int* y);

// Closes the connection to the X server, if one was opened.
void CloseDisplayPointer();

}  // namespace orv::platform::desktop
