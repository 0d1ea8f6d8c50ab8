#pragma once
// SDL's audio, shared by the playing and the recording device: SDL is started for audio only, and
// opens its default device of either side with the format asked for (SDL converts when the
// hardware wants another), honouring SDL's own variables (SDL_AUDIODRIVER, the drivers' device
// variables).
#include "platform/audio/wave_buffers.h"
#include "platform/sdl/sdl_functions.h"

namespace orv::platform::audio {

// Opens SDL's default output (or, with `capture`, input) device, started, whose thread calls
// `fill` with `self`; its silence byte goes to `silence`. 0 (and SDL's audio stopped again) when
// SDL or the device cannot be started, or libSDL2 cannot be loaded. While a device is open,
// sdl::Sdl() is not null.
SDL_AudioDeviceID OpenSdlAudioDevice(const WaveFormat& format, bool capture, SDL_AudioCallback fill, void* self,
                                     std::uint8_t& silence);
// Closes the device (waiting for its thread to end) and stops SDL's audio once for it.
void CloseSdlAudioDevice(SDL_AudioDeviceID device);

}  // namespace orv::platform::audio
