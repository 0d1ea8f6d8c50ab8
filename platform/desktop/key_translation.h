#pragma once
// The real keyboard in the window system's terms: SDL's scan codes (the USB keyboard's usage
// numbers) as set-1 scan codes with the extended flag, and SDL's texts (UTF-8: typed, on the
// clipboard, window titles) as the window system's (Latin-1) and back.
#include <SDL.h>

#include <string>

namespace orv::platform::desktop {

struct ScanCode {
    int code = 0;  // 0: a key the window system has no code for
    bool extended = false;
};

// The set-1 scan code of a key of the whole keyboard: the main block, the function keys F1 to F12,
// the modifiers left and right, the navigation block and the arrows, the numeric pad, the lock keys,
// Print Screen, Pause and the Windows and menu keys.
ScanCode ScanCodeOf(SDL_Scancode scancode);

// The characters of UTF-8 text, each Latin-1 character as its byte and every other one (or a broken
// sequence: cut short, or overlong, a character in more bytes than it needs) as '?'.
std::string Latin1OfUtf8(const char* text);

// Latin-1 text as UTF-8.
std::string Utf8OfLatin1(const std::string& text);

}  // namespace orv::platform::desktop
