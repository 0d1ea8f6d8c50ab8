#pragma once
// SDL2's video, which the desktop presenter calls to show the window system's windows on a real
// display and to take the real keyboard and mouse. Like the audio and joystick functions
// (sdl_functions.h) it is not linked: libSDL2 is opened when the presenter starts. The table is its
// own, so that a video function missing from the library never takes the real audio devices or
// joysticks away, nor the other way round.
#include <SDL.h>

#include <string>

namespace orv::platform::sdl {

// The SDL functions the presenter calls, by their names without "SDL_".
#define ORV_SDL_VIDEO_FUNCTIONS(X)    \
    X(SetHint)                        \
    X(GetError)                       \
    X(InitSubSystem)                  \
    X(QuitSubSystem)                  \
    X(GetDisplayBounds)               \
    X(GetDesktopDisplayMode)          \
    X(GetNumDisplayModes)             \
    X(GetDisplayMode)                 \
    X(CreateWindow)                   \
    X(CreateShapedWindow)             \
    X(SetWindowShape)                 \
    X(DestroyWindow)                  \
    X(GetWindowID)                    \
    X(ShowWindow)                     \
    X(HideWindow)                     \
    X(RaiseWindow)                    \
    X(SetWindowPosition)              \
    X(SetWindowSize)                  \
    X(SetWindowTitle)                 \
    X(SetWindowIcon)                  \
    X(SetWindowAlwaysOnTop)           \
    X(SetWindowOpacity)               \
    X(SetWindowFullscreen)            \
    X(SetWindowDisplayMode)           \
    X(GetWindowSurface)               \
    X(UpdateWindowSurface)            \
    X(UpdateWindowSurfaceRects)       \
    X(CreateRGBSurfaceWithFormatFrom) \
    X(FreeSurface)                    \
    X(ConvertPixels)                  \
    X(FillRect)                       \
    X(UpperBlitScaled)                \
    X(PollEvent)                      \
    X(PumpEvents)                     \
    X(SetWindowInputFocus)            \
    X(GetKeyboardFocus)               \
    X(GetMouseFocus)                  \
    X(GetGlobalMouseState)            \
    X(WarpMouseGlobal)                \
    X(CreateSystemCursor)             \
    X(CreateColorCursor)              \
    X(SetCursor)                      \
    X(FreeCursor)                     \
    X(ShowCursor)                     \
    X(SetClipboardText)               \
    X(GetClipboardText)               \
    X(free)

struct SdlVideoFunctions {
#define ORV_SDL_VIDEO_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    ORV_SDL_VIDEO_FUNCTIONS(ORV_SDL_VIDEO_SLOT)
#undef ORV_SDL_VIDEO_SLOT
};

// SDL's video functions, loaded at the first call. Null when libSDL2 cannot be loaded or lacks one
// of them, with the reason in *error (the caller says it); the program then runs without a display.
const SdlVideoFunctions* SdlVideo(std::string* error);

}  // namespace orv::platform::sdl
