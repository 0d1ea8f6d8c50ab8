#include "platform/desktop/full_screen.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/system/display_settings.h"

namespace orv::platform::desktop {

bool WantedDisplayMode(const sdl::SdlVideoFunctions& sdl, SDL_DisplayMode* mode) {
    win::DisplaySettings current{};
    if (!win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &current)) return false;
    const win::DisplaySettings desktop = win::DesktopDisplaySettings();
    if (current.pelsWidth == desktop.pelsWidth && current.pelsHeight == desktop.pelsHeight) return false;
    const int count = sdl.GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {  // deepest and fastest first, as SDL lists them
        SDL_DisplayMode listed{};
        if (sdl.GetDisplayMode(0, i, &listed) != 0) continue;
        if (listed.w == static_cast<int>(current.pelsWidth) && listed.h == static_cast<int>(current.pelsHeight)) {
            *mode = listed;
            return true;
        }
    }
    return false;
}

SDL_Rect FitKeepingAspect(int width, int height, int outerWidth, int outerHeight) {
    if (width <= 0 || height <= 0) return SDL_Rect{0, 0, outerWidth, outerHeight};
    // The wider of the two fits the outer area's width, the other its height.
    int w = outerWidth, h = outerHeight;
    if (std::int64_t{outerWidth} * height > std::int64_t{outerHeight} * width)
        w = static_cast<int>((std::int64_t{outerHeight} * width + height / 2) / height);
    else
        h = static_cast<int>((std::int64_t{outerWidth} * height + width / 2) / width);
    return SDL_Rect{(outerWidth - w) / 2, (outerHeight - h) / 2, w, h};
}

}  // namespace orv::platform::desktop
