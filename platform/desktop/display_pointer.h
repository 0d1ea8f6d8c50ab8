#pragma once
// Where the real pointer is on the whole display, also over no window of the program. SDL's own
// answer goes stale on X11 (it is renewed only by the input extension's raw events, which input
// that other programs make, such as xdotool's, does not bring), so on X11 the X server is asked
// itself, through a connection of its own (libX11, opened at the first read and closed with the
// reader). The presenter's thread only.
#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

class DisplayPointer {
 public:
    explicit DisplayPointer(const sdl::SdlVideoFunctions& sdl) : sdl_(sdl) {}
    // Closes the connection to the X server, if one was opened.
    ~DisplayPointer();
    DisplayPointer(const DisplayPointer&) = delete;
    DisplayPointer& operator=(const DisplayPointer&) = delete;

    // The pointer's place in the display's coordinates.
    void Read(int* x, int* y);

 private:
    // The few Xlib functions asked for, by their C signatures (a display and windows are opaque
    // here).
    struct Xlib {
        void* (*XOpenDisplay)(const char* name) = nullptr;
        int (*XCloseDisplay)(void* display) = nullptr;
        unsigned long (*XDefaultRootWindow)(void* display) = nullptr;
        int (*XQueryPointer)(void* display, unsigned long window, unsigned long* root, unsigned long* child, int* rootX,
                             int* rootY, int* windowX, int* windowY, unsigned* mask) = nullptr;
    };

    // Makes the X server's connection at the first call; false when there is no X server or no
    // libX11 (a Wayland desktop).
    bool Connected();

    const sdl::SdlVideoFunctions& sdl_;
    bool tried_ = false;
    Xlib xlib_;
    void* display_ = nullptr;
    unsigned long root_ = 0;
};

}  // namespace orv::platform::desktop
