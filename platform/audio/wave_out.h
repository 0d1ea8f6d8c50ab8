#pragma once
// Wave-out: a device that plays buffers of PCM in the order they were written and gives each one
// back, through a callback on a thread of the device's own, once it has been played. The device
// never asks for data; whoever writes the buffers decides what and when (the engine's mixer, on
// the main thread). Three devices stand behind the one interface:
// - the SDL2 audio device, for real speakers (SDL started for audio only, with SDL's own driver
//   variables such as SDL_AUDIODRIVER respected);
// - the null device, which gives buffers back at the pace they would play, for machines without
//   audio (servers, CI): opening wave-out falls back to it, so no sound load fails for lack of a
//   sound card;
// - the test device, which gives buffers back only when a test says so (test_wave_out.h).
//
// A buffer's life: prepared (WaveOutPrepareHeader) → written (queued; kWaveHeaderQueued) →
// played, marked done and handed back by the callback → unprepared, refilled and written again.
// Wave-in, the recording side, is wave_in.h.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/wave_buffers.h"

namespace orv::platform::audio {

// The message a device's callback gets for a buffer it has played.
inline constexpr std::uint32_t kWaveOutDone = 957;

class WaveOutDevice;
// The device callback: (device, message, the instance value given at opening, the header, 0).
using WaveOutCallback = void (*)(WaveOutDevice* device, std::uint32_t message, std::uintptr_t instance,
                                 std::uintptr_t param1, std::uintptr_t param2);

// A device that plays the buffers written to it.
class WaveOutDevice : public WaveBufferQueue {
 public:
    WaveOutDevice(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance);

    // Queues a prepared buffer behind the others.
    WaveResult Write(WaveHeader* header);
    // Stops playing and hands every queued buffer back at once, oldest first, before returning.
    virtual void Reset();
    // Stops the device's thread; no callback runs after it returns. Queued buffers stay queued.
    virtual void Close() {}

 protected:
    // Called after a buffer was queued, outside the queue's lock.
    virtual void OnQueued(const WaveHeader& header) { (void)header; }
    void OnReturned(WaveHeader* header) override;

 private:
    WaveOutCallback callback_;
    std::uintptr_t instance_;
};

// Opens a device through the installed opener (by default the SDL2 device, and the null device
// when that cannot be opened). Null when the opener gives none.
std::unique_ptr<WaveOutDevice> WaveOutOpen(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance);
using WaveOutOpener = std::function<std::unique_ptr<WaveOutDevice>(const WaveFormat&, WaveOutCallback, std::uintptr_t)>;
// Replaces the opener (tests install the test device); an empty function restores the default.
void SetWaveOutOpener(WaveOutOpener opener);
// The default: the SDL2 device, else the null device.
std::unique_ptr<WaveOutDevice> OpenDefaultWaveOut(const WaveFormat& format, WaveOutCallback callback,
                                                  std::uintptr_t instance);

// The header calls. Preparing marks a buffer usable; unpreparing a queued one is refused.
WaveResult WaveOutPrepareHeader(WaveOutDevice* device, WaveHeader* header);
WaveResult WaveOutUnprepareHeader(WaveOutDevice* device, WaveHeader* header);
// Queues a prepared buffer; an unprepared one is refused.
WaveResult WaveOutWrite(WaveOutDevice* device, WaveHeader* header);
WaveResult WaveOutReset(WaveOutDevice* device);
// Closes the device and frees it.
void WaveOutClose(std::unique_ptr<WaveOutDevice> device);

}  // namespace orv::platform::audio
