#pragma once
// The desktop's own clipboard as the window system's clipboard shares its text
// (platform/clipboard/desktop_sharing.h, through the port of running_presenter.h): SDL's
// clipboard, on X11 the CLIPBOARD selection, which SDL hands to other programs as it reads the
// display's events (whenever the message pump idles). Texts are Latin-1 on our side and UTF-8 on
// the display's. Images stay in the private store. The presenter's thread only.
#include <string>

#include "platform/sdl/sdl_video_functions.h"

namespace orv::platform::desktop {

// Offers the text on the desktop's clipboard; false when SDL refuses it.
bool OfferDesktopText(const sdl::SdlVideoFunctions& sdl, const std::string& text);

// The desktop's text (empty when it holds none); false when SDL cannot read it.
bool ReadDesktopText(const sdl::SdlVideoFunctions& sdl, std::string* text);

}  // namespace orv::platform::desktop
