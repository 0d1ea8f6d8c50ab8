#pragma once
// The playing device over SDL2's default output device.
#include <memory>

#include "platform/audio/wave_out.h"

namespace orv::platform::audio {

// The SDL2 audio device: SDL is started for audio only and opens its default output device with
// the format asked for (SDL converts when the hardware wants another), honouring SDL's own
// variables (SDL_AUDIODRIVER, the drivers' device variables) and leaving the process's signal
// handlers alone. SDL's audio thread pulls the queued buffers in order, plays silence when the
// queue is empty, and hands each buffer back once its last byte was taken. Null when SDL or the
// device cannot be started.
std::unique_ptr<WaveOutDevice> OpenSdlWaveOut(const WaveFormat& format, WaveOutCallback callback,
                                              std::uintptr_t instance);

}  // namespace orv::platform::audio
