#pragma once
// What wave-out and wave-in devices share: the PCM format, the buffer header the caller owns, and
// the device's queue of headers, handed back oldest first. A buffer's life on either side:
// prepared → queued at the device (kWaveHeaderQueued) → played or filled, marked done and handed
// back through the device's callback, on a thread of the device's own → unprepared or queued again.
#include <cstdint>
#include <deque>
#include <mutex>
#include <utility>

namespace orv::platform::audio {

// The format of the PCM a device plays or records.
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

// One buffer as its owner hands it to a device.
struct WaveHeader {
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;   // bytes to play, or room to record into
    std::uint32_t bytesRecorded = 0;  // wave-in: bytes the device filled in
    std::uintptr_t user = 0;          // the owner's own word; the device never touches it
    std::uint32_t flags = 0;
};

// Call results.
enum class WaveResult { kOk, kInvalidParameter, kUnprepared, kStillPlaying, kNoDevice, kDeviceFailed };

class WaveBufferQueue {
 public:
    explicit WaveBufferQueue(const WaveFormat& format) : format_(format) {}
    virtual ~WaveBufferQueue() = default;
    WaveBufferQueue(const WaveBufferQueue&) = delete;
    WaveBufferQueue& operator=(const WaveBufferQueue&) = delete;

    const WaveFormat& format() const { return format_; }

    // Buffers queued and not handed back yet.
    std::size_t QueuedCount();
    // Whether the buffer is queued here (read under the queue's lock, since the device's thread
    // changes the flags of queued buffers).
    bool IsQueued(const WaveHeader* header);

 protected:
    // Queues a prepared buffer behind the others; refuses an unprepared or already queued one.
    WaveResult Enqueue(WaveHeader* header);
    // Hands the oldest queued buffer back (marks it done, takes it off the queue and calls
    // OnReturned outside the queue's lock); false when nothing is queued, or when `expected` is
    // given and is no longer the oldest (a reset took it meanwhile).
    bool ReturnOldest(const WaveHeader* expected = nullptr);
    // Hands back every queued buffer, oldest first.
    void ReturnAll();
    // The oldest queued buffer, or null; only under the queue's lock.
    WaveHeader* Oldest() { return queue_.empty() ? nullptr : queue_.front(); }
    // Tells the device's owner that a buffer came back (its callback).
    virtual void OnReturned(WaveHeader* header) = 0;

    std::mutex queueLock_;

 private:
    WaveFormat format_;
    std::deque<WaveHeader*> queue_;
};

// The header calls of both sides. Preparing marks a buffer usable; unpreparing a queued one is
// refused, since the device still uses it.
WaveResult PrepareWaveHeader(WaveBufferQueue* device, WaveHeader* header);
WaveResult UnprepareWaveHeader(WaveBufferQueue* device, WaveHeader* header);

// Where a side's opener is kept: tests install the test device's, an empty one means the default.
template <class Opener>
class OpenerSlot {
 public:
    void Set(Opener opener) {
        std::lock_guard<std::mutex> lock(lock_);
        opener_ = std::move(opener);
    }
    Opener Get() {
        std::lock_guard<std::mutex> lock(lock_);
        return opener_;
    }

 private:
    std::mutex lock_;
    Opener opener_;
};

// The microseconds a buffer of `bytes` plays (or takes to record) for at the format's byte rate.
std::int64_t PlayMicroseconds(const WaveFormat& format, std::uint32_t bytes);

}  // namespace orv::platform::audio
