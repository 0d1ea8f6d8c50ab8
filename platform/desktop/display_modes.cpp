/*
 * Carries display modes both ways between SDL's first display and the window system's settings.
 * The constructor hands over the desktop's mode and the list of modes on offer. Follow then
 * compares the current settings with the desktop's and takes a real window into or out of
 * exclusive full screen, keeping its progress in the caller's WindowMode.
 */
#include "platform/desktop/display_modes.h"

#include <algorithm>
#include <vector>

#include "platform/win/system/display_settings.h"

namespace orv::platform::desktop {
namespace {

// The display's bits per pixel as a display-settings record gives them: 32 for every true-colour
// format of 24 bits or more.
win::DWORD BitsOf(Uint32 format) { return SDL_BITSPERPIXEL(format) >= 24 ? 32 : 16; }

// SDL gives a refresh rate of 0 when it is not known, which is recorded as 60.
win::DisplaySettings SettingsOf(const SDL_DisplayMode& mode) {
    return win::DisplaySettings{BitsOf(mode.format), static_cast<win::DWORD>(mode.w), static_cast<win::DWORD>(mode.h),
                                static_cast<win::DWORD>(mode.refresh_rate > 0 ? mode.refresh_rate : 60)};
}

}  // namespace

DisplayModes::DisplayModes(const sdl::SdlVideoFunctions& sdl) : sdl_(sdl) {
    // The display's desktop and the settings it offers (SDL lists them largest first; a display
    // lists them smallest first, one per size and depth).
    SDL_DisplayMode desktop{};
    if (sdl_.GetDesktopDisplayMode(0, &desktop) != 0) return;
    std::vector<win::DisplaySettings> offered;
    const int count = sdl_.GetNumDisplayModes(0);
    for (int i = count - 1; i >= 0; --i) {
        SDL_DisplayMode mode{};
        if (sdl_.GetDisplayMode(0, i, &mode) != 0) continue;
        const win::DisplaySettings settings = SettingsOf(mode);
        // The refresh rate is left out of the comparison. With 1920 by 1080 listed at 144 and then
        // 60, the backward walk meets 60 first and drops 144.
        const bool known = std::any_of(offered.begin(), offered.end(), [&](const win::DisplaySettings& o) {
            return o.bitsPerPel == settings.bitsPerPel && o.pelsWidth == settings.pelsWidth &&
                   o.pelsHeight == settings.pelsHeight;
        });
        if (!known) offered.push_back(settings);
    }
    const win::DisplaySettings own = SettingsOf(desktop);
    // The window system gets at least the desktop's own mode, even when SDL lists none.
    if (offered.empty()) offered.push_back(own);
    win::UseRealDisplay(own, offered);
}

bool DisplayModes::Wanted(SDL_DisplayMode* mode) const {
    win::DisplaySettings current{};
    if (!win::EnumDisplaySettings(win::ENUM_CURRENT_SETTINGS, &current)) return false;
    const win::DisplaySettings desktop = win::DesktopDisplaySettings();
    // Only the size counts, so a change of colour depth alone asks for no switch.
    if (current.pelsWidth == desktop.pelsWidth && current.pelsHeight == desktop.pelsHeight) return false;
    const int count = sdl_.GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {  // deepest and fastest first, as SDL lists them
        SDL_DisplayMode listed{};
        if (sdl_.GetDisplayMode(0, i, &listed) != 0) continue;
        if (listed.w == static_cast<int>(current.pelsWidth) && listed.h == static_cast<int>(current.pelsHeight)) {
            *mode = listed;
            return true;
        }
    }
    return false;
}

DisplayModes::Switch DisplayModes::Follow(SDL_Window* window, bool fullScreen, WindowMode& held) const {
    SDL_DisplayMode mode{};
    const bool wanted = fullScreen && Wanted(&mode);
    // A refused mode is tried once, not on every call; the next try needs a call in which no mode
    // was wanted.
    if (!wanted) held.tried = false;
    if (wanted && !held.exclusive && !held.tried) {
        held.tried = true;
        // The mode is set first because SDL uses the window's display mode when it enters full
        // screen; if that fails, full screen is not attempted.
        held.exclusive = sdl_.SetWindowDisplayMode(window, &mode) == 0 &&
                         sdl_.SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
        if (!held.exclusive) sdl_.SetWindowFullscreen(window, 0);
        return held.exclusive ? Switch::kEntered : Switch::kRefused;
    }
    if (!wanted && held.exclusive) {
        sdl_.SetWindowFullscreen(window, 0);  // the desktop's mode comes back
        held.exclusive = false;
        return Switch::kLeft;
    }
    return Switch::kNone;
}

}  // namespace orv::platform::desktop
