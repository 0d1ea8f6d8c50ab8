#pragma once
// The recording device over SDL2's default capture device.
#include <memory>

#include "platform/audio/wave_in.h"

namespace orv::platform::audio {

// The SDL2 capture device: SDL's default input device, opened with the format asked for. SDL's
// audio thread copies what it captures into the oldest added buffer and hands the buffer back
// once it is full; captured sound finds no buffer while none is added, or while the device is
// stopped, and is dropped. Null when SDL's audio or a capture device cannot be opened (a machine
// without a microphone).
std::unique_ptr<WaveInDevice> OpenSdlWaveIn(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance);

}  // namespace orv::platform::audio
