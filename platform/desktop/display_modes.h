#pragma once
// The real display's modes in the window system's terms. Started with the presenter, the display's
// desktop mode becomes the window system's desktop setting and screen size, and the modes the
// display lists become the settings it offers (win's system/display_settings.h). Where the program
// asks for a setting other than the desktop's and the display lists a mode of that size, a
// full-screen window switches the display to it: its real window goes into SDL's exclusive full
// screen, which gives the desktop's mode back when it ends. The presenter's thread only.
#include <SDL.h>

#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

// A real window's hold on the display's mode.
struct WindowMode {
    bool exclusive = false;  // in SDL's exclusive full screen, the display in the mode asked for
    bool tried = false;      // the mode was asked for while it stayed wanted (a refusal is not asked again)
};

class DisplayModes {
 public:
    // Makes the display's desktop mode and listed modes the window system's.
    explicit DisplayModes(const sdl::SdlVideoFunctions& sdl);
    DisplayModes(const DisplayModes&) = delete;
    DisplayModes& operator=(const DisplayModes&) = delete;

    // What following the display's mode did to a real window.
    enum class Switch {
        kNone,
        kRefused,  // the display refused the mode asked for: the window stays as it was
        kEntered,  // the window went into exclusive full screen in the mode asked for
        kLeft,     // the window left it, the desktop's mode back
    };

    // Switches the display to the mode the program asked for while `window` is full screen, and
    // back to the desktop's when it no longer is or the mode is no longer wanted.
    Switch Follow(SDL_Window* window, bool fullScreen, WindowMode& held) const;

 private:
    // The display's mode for the window system's current setting, when that is not the desktop's
    // and the display lists a mode of its size (the deepest of them); false otherwise.
    bool Wanted(SDL_DisplayMode* mode) const;

    const sdl::SdlVideoFunctions& sdl_;
};

}  // namespace orv::platform::desktop
