#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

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
namespace orv::platform::audio {

// The format of the PCM a device plays.
struct WaveFormat {
    std::uint16_t formatTag = 1;  // 1: PCM
    std::uint16_t channels = 2;
    std::uint32_t samplesPerSec = 44100;
    std::uint32_t avgBytesPerSec = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;
};

// WaveHeader::flags.
inline constexpr std::uint32_t kWaveHeaderDone = 0x1;
inline constexpr std::uint32_t kWaveHeaderPrepared = 0x2;
inline constexpr std::uint32_t kWaveHeaderQueued = 0x10;

// One buffer as the writer hands it to the device.
struct WaveHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;  // bytes to play
    std::uintptr_t user = 0;         // the writer's own word; the device never touches it
    std::uint32_t flags = 0;
};

// The message a device's callback gets for a buffer it has played.
inline constexpr std::uint32_t kWaveOutDone = 957;
// Call results.
enum class WaveResult { kOk, kInvalidParameter, kUnprepared, kStillPlaying, kNoDevice };

class WaveOutDevice;
// The device callback: (device, message, the instance value given at opening, the header, 0).
using WaveOutCallback = void (*)(WaveOutDevice* device, std::uint32_t message, std::uintptr_t instance,
                                 std::uintptr_t param1, std::uintptr_t param2);

// What every device shares: the queue of written buffers, handed back oldest first.
class WaveOutDevice {
 public:
    WaveOutDevice(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance);
    virtual ~WaveOutDevice() = default;
    WaveOutDevice(const WaveOutDevice&) = delete;
    WaveOutDevice& operator=(const WaveOutDevice&) = delete;

    const WaveFormat& format() const { return format_; }

    // Queues a prepared buffer behind the others.
    WaveResult Write(WaveHeader* header);
    // Stops playing and hands every queued buffer back at once, oldest first, before returning.
    virtual void Reset();
    // Stops the device's thread; no callback runs after it returns. Queued buffers stay queued.
    virtual void Close() {}

    // Buffers written and not handed back yet.
    std::size_t QueuedCount();
    // Whether the buffer is queued here (read under the queue's lock, since the device's thread
    // changes the flags of queued buffers).
    bool IsQueued(const WaveHeader* header);

 protected:
    // Called after a buffer was queued, outside the queue's lock.
    virtual void OnQueued(const WaveHeader& header) { (void)header; }
    // Hands the oldest queued buffer back (marks it done, takes it off the queue and runs the
    // callback outside the queue's lock); false when nothing is queued, or when `expected` is
    // given and is no longer the oldest (a reset took it meanwhile).
    bool ReturnOldest(const WaveHeader* expected = nullptr);
    // The oldest queued buffer, or null; only under the queue's lock.
    WaveHeader* Oldest() { return queue_.empty() ? nullptr : queue_.front(); }

    std::mutex queueLock_;

 private:
    WaveFormat format_;
    WaveOutCallback callback_;
    std::uintptr_t instance_;
    std::deque<WaveHeader*> queue_;
};

// Opens a device through the installed opener (by default the SDL2 device, and the null device
// when that cannot be opened). Null when the opener gives none.
std::unique_ptr<WaveOutDevice> WaveOutOpen(const WaveFormat& format, WaveOutCallback callback, std::uintptr_t instance);
using WaveOutOpener =
    std::function<std::unique_ptr<WaveOutDevice>(const WaveFormat&, WaveOutCallback, std::uintptr_t)>;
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

// The bytes a buffer of `bytes` plays for, in microseconds, at the format's byte rate.
std::int64_t PlayMicroseconds(const WaveFormat& format, std::uint32_t bytes);

}  // namespace orv::platform::audio
