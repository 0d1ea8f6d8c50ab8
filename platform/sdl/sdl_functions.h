#pragma once
// SDL2, which the real audio devices and the joysticks call. It is not linked: libSDL2 (with the
// sound servers, display and bus libraries it brings) is opened at the first use of a real audio
// device or joystick, so a program that uses neither never loads it.
#include <SDL.h>

namespace orv::platform::sdl {

// The library's name, which the system's loader finds.
inline constexpr const char* kSdlSoname = "libSDL2-2.0.so.0";

// The SDL functions the stand-ins call, by their names without "SDL_".
#define ORV_SDL_FUNCTIONS(X) \
    X(SetHint)               \
    X(InitSubSystem)         \
    X(QuitSubSystem)         \
    X(OpenAudioDevice)       \
    X(PauseAudioDevice)      \
    X(CloseAudioDevice)      \
    X(LockAudioDevice)       \
    X(UnlockAudioDevice)     \
    X(NumJoysticks)          \
    X(JoystickOpen)          \
    X(JoystickClose)         \
    X(JoystickName)          \
    X(JoystickNumAxes)       \
    X(JoystickNumButtons)    \
    X(JoystickNumHats)       \
    X(JoystickGetAxis)       \
    X(JoystickGetButton)     \
    X(JoystickGetHat)        \
    X(JoystickUpdate)        \
    X(JoystickEventState)

struct SdlFunctions {
#define ORV_SDL_SLOT(name) decltype(&::SDL_##name) name = nullptr;
    ORV_SDL_FUNCTIONS(ORV_SDL_SLOT)
#undef ORV_SDL_SLOT
};

// SDL's functions, loaded at the first call from any thread. Null when libSDL2 cannot be loaded or
// lacks one of them: the reason is written to standard error once, and the callers take the path
// of an SDL that cannot start (no audio device, no joystick).
const SdlFunctions* Sdl();

}  // namespace orv::platform::sdl
