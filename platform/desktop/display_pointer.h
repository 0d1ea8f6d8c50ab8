#pragma once
// Where the real pointer is on the whole display, also over no window of the program. SDL's own
// answer goes stale on X11 (it is renewed only by the input extension's raw events, which input
// that other programs make, such as xdotool's, does not bring), so on X11 the X server is asked
// itself, through a connection of its own (libX11, opened at the first read and closed with the
// reader). The presenter's thread only.
#include "platform/desktop/x_connection.h"
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

class DisplayPointer {
 public:
    explicit DisplayPointer(const sdl::SdlVideoFunctions& sdl) : sdl_(sdl) {}

    // The pointer's place in the display's coordinates.
    void Read(int* x, int* y);

 private:
    const sdl::SdlVideoFunctions& sdl_;
    XConnection x_;
};

}  // namespace orv::platform::desktop
