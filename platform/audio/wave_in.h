#pragma once
// Wave-in: a device that records PCM into the buffers added to it, in the order they were added,
// and hands each one back, through a callback on a thread of the device's own, once it is full
// (or at a stop or reset, with what it holds). The device records only while started, and only
// into added buffers: sound that arrives while none is added is lost. Two devices stand behind the
// one interface:
// - the SDL2 capture device, for real microphones; without one, opening fails (there is nothing
//   to stand in for a sound that was never recorded);
// - the test device, which records the buffers a test scripts for it (test_wave_in.h).
//
// A buffer's life: prepared (WaveInPrepareHeader) → added (queued) → filled, marked done with its
// byte count in `bytesRecorded` and handed back by the callback → added again, or unprepared.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/wave_buffers.h"

namespace orv::platform::audio {

// The messages of a device's callback: the device opened, closed, and a buffer came back with data.
inline constexpr std::uint32_t kWaveInOpen = 958;
inline constexpr std::uint32_t kWaveInClose = 959;
inline constexpr std::uint32_t kWaveInData = 960;

class WaveInDevice;
// The device callback: (device, message, the instance value given at opening, the header or 0, 0).
// The data message comes on the device's thread, or on the thread that stops or resets the device.
using WaveInCallback = void (*)(WaveInDevice* device, std::uint32_t message, std::uintptr_t instance,
                                std::uintptr_t param1, std::uintptr_t param2);

class WaveInDevice : public WaveBufferQueue {
 public:
    WaveInDevice(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance);

    // Queues a prepared buffer to be recorded into, with nothing recorded in it yet. The callback
    // may add the buffer it was handed straight back.
    WaveResult AddBuffer(WaveHeader* header);
    // Starts recording into the queued buffers; false when the device cannot record.
    virtual bool Start();
    // Stops recording; the buffer being filled goes back with what it holds, the others stay.
    virtual void Stop();
    // Stops recording and hands every queued buffer back at once, oldest first.
    virtual void Reset();
    // Stops the device's thread; no callback runs after it returns.
    virtual void Close() {}

    bool started();

 protected:
    // Called after a buffer was queued, outside the queue's lock.
    virtual void OnQueued() {}
    void OnReturned(WaveHeader* header) override;

    bool started_ = false;  // under queueLock_

 private:
    friend std::unique_ptr<WaveInDevice> WaveInOpen(const WaveFormat&, WaveInCallback, std::uintptr_t);
    friend void WaveInClose(std::unique_ptr<WaveInDevice> device);

    WaveInCallback callback_;
    std::uintptr_t instance_;
};

// Opens a device through the installed opener (by default the SDL2 capture device). Null when
// there is none to open: no microphone, no audio, or the opener gives none.
std::unique_ptr<WaveInDevice> WaveInOpen(const WaveFormat& format, WaveInCallback callback, std::uintptr_t instance);
using WaveInOpener = std::function<std::unique_ptr<WaveInDevice>(const WaveFormat&, WaveInCallback, std::uintptr_t)>;
// Replaces the opener (tests install the test device); an empty function restores the default.
void SetWaveInOpener(WaveInOpener opener);

// The calls of the recording side, each refusing a missing device or header.
WaveResult WaveInPrepareHeader(WaveInDevice* device, WaveHeader* header);
WaveResult WaveInUnprepareHeader(WaveInDevice* device, WaveHeader* header);
WaveResult WaveInAddBuffer(WaveInDevice* device, WaveHeader* header);
WaveResult WaveInStart(WaveInDevice* device);
WaveResult WaveInStop(WaveInDevice* device);
WaveResult WaveInReset(WaveInDevice* device);
// Closes the device and frees it.
void WaveInClose(std::unique_ptr<WaveInDevice> device);

}  // namespace orv::platform::audio
