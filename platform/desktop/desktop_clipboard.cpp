/*
 * Moves text between the window system and SDL's clipboard, converting between Latin-1 and UTF-8
 * on the way.
 */
#include "platform/desktop/desktop_clipboard.h"

#include "platform/win/system/latin1_utf8.h"

namespace orv::platform::desktop {

bool OfferDesktopText(const sdl::SdlVideoFunctions& sdl, const std::string& text) {
    return sdl.SetClipboardText(win::Utf8OfLatin1(text).c_str()) == 0;
}

bool ReadDesktopText(const sdl::SdlVideoFunctions& sdl, std::string* text) {
    char* utf8 = sdl.GetClipboardText();  // the empty text when the desktop holds none
    if (utf8 == nullptr) return false;
    *text = win::Latin1OfUtf8(utf8);
    // The text belongs to SDL's allocator, so SDL's own free releases it.
    sdl.free(utf8);
    return true;
}

}  // namespace orv::platform::desktop
