#pragma once
// The real keyboard in the window system's terms: SDL's scan codes (the USB keyboard's usage
// numbers) as set-1 scan codes with the extended flag. (SDL's texts go between UTF-8 and the window
// system's Latin-1 through platform/win/system/latin1_utf8.h.)
#include <SDL.h>

namespace orv::platform::desktop {

struct ScanCode {
    int code = 0;  // 0: a key the window system has no code for
    bool extended = false;
};

// The set-1 scan code of a key of the whole keyboard: the main block, the function keys F1 to F12,
// the modifiers left and right, the navigation block and the arrows, the numeric pad, the lock keys,
// Print Screen, Pause and the Windows and menu keys.
ScanCode ScanCodeOf(SDL_Scancode scancode);

}  // namespace orv::platform::desktop
