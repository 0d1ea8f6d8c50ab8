#include "platform/desktop/desktop_clipboard.h"

#include <string>

#include "platform/desktop/key_translation.h"
#include "platform/desktop/presented_windows.h"

namespace orv::platform::desktop {
namespace {

bool Offer(const std::string& text) {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    return sdl != nullptr && sdl->SetClipboardText(Utf8OfLatin1(text).c_str()) == 0;
}

bool Read(std::string* text) {
    const sdl::SdlVideoFunctions* sdl = PresenterVideo();
    if (sdl == nullptr) return false;
    char* utf8 = sdl->GetClipboardText();  // the empty text when the desktop holds none
    if (utf8 == nullptr) return false;
    *text = Latin1OfUtf8(utf8);
    sdl->free(utf8);
    return true;
}

}  // namespace

clipboard::DesktopClipboard DesktopClipboardPort() {
    clipboard::DesktopClipboard port;
    port.offer = &Offer;
    port.read = &Read;
    return port;
}

}  // namespace orv::platform::desktop
