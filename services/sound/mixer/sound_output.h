#pragma once
// The sound output: one software mixer that writes 16-bit stereo PCM at 44,100 Hz to the wave-out
// device through a ring of buffers. There is no audio thread of the engine's own: the main thread
// mixes when the main-loop step, the window procedure or HandleSound asks, and the device's thread
// only counts the buffers that came back.
#include <cstdint>
#include <memory>
#include <mutex>

#include "base/intrusive_list.h"
#include "platform/audio/wave_out.h"
#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

inline constexpr std::uint32_t kOutputRate = 44100;
inline constexpr std::uint32_t kOutputFrameBytes = 4;
inline constexpr std::uint32_t kMixBlockBytes = 2048;
inline constexpr std::uint32_t kFramesPerBlock = kMixBlockBytes / kOutputFrameBytes;  // 512
inline constexpr std::int32_t kRingBuffers = 200;
inline constexpr std::int32_t kDefaultBufferScale = 20;

struct SoundOutput {
    platform::audio::WaveFormat format;
    std::unique_ptr<platform::audio::WaveOutDevice> device;
    bool deviceOpen = false;
    // One block: the 200 headers, then their 200 data areas of 2048 bytes. A header's user word
    // is the fill count of its buffer.
    void* ringBlock = nullptr;
    platform::audio::WaveHeader* ring = nullptr;
    std::int32_t freeCount = kRingBuffers;  // buffers not queued at the device; under soundLock
    std::int32_t writeIndex = 0;
    std::mutex soundLock;  // guards freeCount only
    std::int32_t bufferScale = kDefaultBufferScale;
    float masterChannelVolumeLeft = 1.0f;
    float masterChannelVolumeRight = 1.0f;
    float masterVolumeLeft = 1.0f;
    float masterVolumeRight = 1.0f;
    float masterPan = 0;
    SoundCallback postCallback = nullptr;
    alignas(16) std::int16_t mixBlock[kMixBlockBytes / 2] = {};
    alignas(16) std::int16_t workBlock[kMixBlockBytes / 2] = {};
    IntrusiveList<SoundObject> soundList;
    IntrusiveList<SoundObject> playList;
    std::int32_t mixPeakFrames = 0;
    // The play-list node the mixer's walk goes to next. A sound that leaves the play list while
    // the walk runs (its own end, or a callback that stops or kills another sound) moves it on.
    ListNode<SoundObject>* walkNext = nullptr;
};

SoundOutput& Output();

// Start-up: the ring and the output format. When the ring cannot be allocated, the fatal report
// "Memory too low to start application" (start-up then fails).
void InitSoundOutput();
// Opens the wave-out device once; false when it cannot be opened (the load that asked fails).
bool OpenSoundDevice();
// The device callback: counts a buffer that came back.
void OnWaveOutDone(platform::audio::WaveOutDevice* device, std::uint32_t message, std::uintptr_t instance,
                   std::uintptr_t param1, std::uintptr_t param2);
// One sound step: delivers what the input device recorded (sound_record.h), then mixes. With
// `limit`, only tops the device's queue up to the buffer scale; without, fills every free buffer.
// The mixing ends as soon as a block gets no frames from any sound.
std::int32_t MixSoundOutput(bool limit);
// Appends bytes to the ring, writing each buffer that fills to the device.
std::int32_t WriteSoundOutputBlock(const void* bytes, std::uint32_t count);
// Shutdown: destroys every sound (which ends every recording), waits while the device plays what
// was queued and hands every buffer back (a bounded time, after which the device is reset), closes
// the device and frees the ring.
void ShutdownSoundOutput();

// The ring buffers not queued at the device.
std::int32_t FreeBufferCount();

// Replaces the allocator of the ring (calloc-like; null restores calloc), so that tests can make
// start-up run out of memory.
using RingAllocator = void* (*)(std::size_t count, std::size_t size);
void SetRingAllocator(RingAllocator allocator);

// How long shutdown waits, beyond the queued sound's length, for the device to play its buffers
// and hand them back; and how long after the reset that follows when it has not.
inline constexpr std::uint32_t kShutdownDrainMarginMs = 500;
inline constexpr std::uint32_t kShutdownWaitMs = 1000;

}  // namespace orv::services::sound
