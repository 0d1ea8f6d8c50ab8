#include "services/sound/mixer/sound_output.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "host/app/state/host_state.h"
#include "host/faults/debug_error.h"
#include "services/sound/mixer/sound_pipeline.h"
#include "services/sound/recording/sound_record.h"

namespace orv::services::sound {

namespace audio = platform::audio;

namespace {

RingAllocator g_ringAllocator = nullptr;

std::uint8_t* RingData(std::int32_t index) {
    SoundOutput& out = Output();
    auto* areas = reinterpret_cast<std::uint8_t*>(out.ring + kRingBuffers);
    return areas + static_cast<std::size_t>(index) * kMixBlockBytes;
}

// Hands a filled buffer to the device and moves to the next one.
void QueueFilledBuffer(audio::WaveHeader& header) {
    SoundOutput& out = Output();
    header.bufferLength = kMixBlockBytes;
    audio::WaveOutPrepareHeader(out.device.get(), &header);
    audio::WaveOutWrite(out.device.get(), &header);  // results ignored, as every device call while mixing
    {
        std::lock_guard<std::mutex> lock(out.soundLock);
        --out.freeCount;
    }
    out.writeIndex = (out.writeIndex + 1) % kRingBuffers;
    out.ring[out.writeIndex].user = 0;
}

// How long `buffers` full buffers take to play at the output rate, rounded up.
std::uint32_t QueuedPlayMs(std::int32_t buffers) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(buffers) * kFramesPerBlock * 1000 + kOutputRate - 1) /
                                      kOutputRate);
}

// Waits until every ring buffer is back from the device, for at most `ms`; whether they all are.
bool WaitForEveryBuffer(std::uint32_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (FreeBufferCount() < kRingBuffers) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

SoundOutput& Output() {
    static SoundOutput* output = new SoundOutput;  // lives for the whole process
    return *output;
}

void SetRingAllocator(RingAllocator allocator) { g_ringAllocator = allocator; }

void InitSoundOutput() {
    SoundOutput& out = Output();
    const std::size_t bytes = kRingBuffers * (sizeof(audio::WaveHeader) + kMixBlockBytes);
    void* block = g_ringAllocator ? g_ringAllocator(1, bytes) : std::calloc(1, bytes);
    if (block == nullptr) {
        // Before the run this marks start-up failed, which then shuts down what it brought up.
        host::ShowDebugErrorAndEnd("Memory too low to start application");
        return;
    }
    out.ringBlock = block;
    out.ring = static_cast<audio::WaveHeader*>(block);
    for (std::int32_t i = 0; i < kRingBuffers; ++i) {
        new (&out.ring[i]) audio::WaveHeader;
        out.ring[i].data = RingData(i);
        out.ring[i].bufferLength = kMixBlockBytes;
    }
    out.freeCount = kRingBuffers;
    out.writeIndex = 0;
    out.format = audio::WaveFormat{};
    out.bufferScale = kDefaultBufferScale;
    out.masterChannelVolumeLeft = out.masterChannelVolumeRight = 1.0f;
    out.masterVolumeLeft = out.masterVolumeRight = 1.0f;
    out.masterPan = 0;
    out.postCallback = nullptr;
    ResetSoundRecorder();
}

bool OpenSoundDevice() {
    SoundOutput& out = Output();
    if (out.deviceOpen) return true;
    if (out.ring == nullptr) return false;
    out.device = audio::WaveOutOpen(out.format, &OnWaveOutDone, reinterpret_cast<std::uintptr_t>(&out.freeCount));
    if (!out.device) return false;
    out.deviceOpen = true;
    return true;
}

void OnWaveOutDone(audio::WaveOutDevice*, std::uint32_t message, std::uintptr_t instance, std::uintptr_t,
                   std::uintptr_t) {
    if (message != audio::kWaveOutDone) return;
    std::lock_guard<std::mutex> lock(Output().soundLock);
    ++*reinterpret_cast<std::int32_t*>(instance);
}

std::int32_t FreeBufferCount() {
    SoundOutput& out = Output();
    std::lock_guard<std::mutex> lock(out.soundLock);
    return out.freeCount;
}

std::int32_t WriteSoundOutputBlock(const void* bytes, std::uint32_t count) {
    SoundOutput& out = Output();
    const auto* from = static_cast<const std::uint8_t*>(bytes);
    while (count > 0) {
        audio::WaveHeader& header = out.ring[out.writeIndex];
        if ((header.flags & audio::kWaveHeaderPrepared) != 0) audio::WaveOutUnprepareHeader(out.device.get(), &header);
        const auto filled = static_cast<std::uint32_t>(header.user);
        const std::uint32_t room = kMixBlockBytes - filled;
        if (count < room) {
            std::memcpy(header.data + filled, from, count);
            header.user = filled + count;
            return 0;
        }
        std::memcpy(header.data + filled, from, room);
        header.user = kMixBlockBytes;
        from += room;
        count -= room;
        QueueFilledBuffer(header);
    }
    return 0;
}

std::int32_t MixSoundOutput(bool limit) {
    SoundOutput& out = Output();
    // What the input device recorded since the last step goes to the recording sounds and the
    // record callback here, on the thread that steps the sound.
    RunRecordStep();
    out.mixPeakFrames = 0;
    if (!out.deviceOpen) return 0;
    std::int32_t blocks = FreeBufferCount();
    if (limit) {
        const std::int32_t mayStayFree = kRingBuffers - out.bufferScale;
        if (blocks <= mayStayFree) return 0;
        blocks -= mayStayFree;
    }
    std::int32_t result = 0;
    for (std::int32_t b = 0; b < blocks; ++b) {
        std::memset(out.mixBlock, 0, sizeof out.mixBlock);
        bool produced = false;
        for (auto* node = out.playList.first; node != nullptr; node = out.walkNext) {
            out.walkNext = node->next;
            SoundObject& sound = *node->owner;
            const std::int32_t frames = PullSoundFrames(sound);
            if (frames > 0) {
                produced = true;
                if (frames > out.mixPeakFrames) out.mixPeakFrames = frames;
                ApplySoundEffects(sound, frames, true);
            }
        }
        out.walkNext = nullptr;
        if (out.mixPeakFrames > 0) {
            if (out.postCallback != nullptr && host::TryEnterCallback()) {
                out.postCallback(out.mixBlock, out.mixPeakFrames, 2);
                host::LeaveCallback();
            }
            result = WriteSoundOutputBlock(out.mixBlock, kMixBlockBytes);
        }
        if (!produced) break;
    }
    return result;
}

void ShutdownSoundOutput() {
    SoundOutput& out = Output();
    while (out.soundList.first != nullptr) DestroySoundObject(out.soundList.first->owner);
    ResetSoundRecorder();
    if (out.deviceOpen) {
        // The sound already queued plays out: the device hands each buffer back once it has
        // played it. A device that stops handing them back is given the queued sound's length
        // and a margin; then a reset takes back what is left, and a device that does not hand
        // them back even then holds shutdown only for a bounded time more.
        const std::int32_t queued = kRingBuffers - FreeBufferCount();
        if (!WaitForEveryBuffer(QueuedPlayMs(queued) + kShutdownDrainMarginMs)) {
            audio::WaveOutReset(out.device.get());
            WaitForEveryBuffer(kShutdownWaitMs);
        }
        // Closing ends the device's thread, so nothing touches the ring after this.
        audio::WaveOutClose(std::move(out.device));
        out.deviceOpen = false;
    }
    if (out.ring != nullptr) {
        for (std::int32_t i = 0; i < kRingBuffers; ++i) out.ring[i].~WaveHeader();
    }
    std::free(out.ringBlock);
    out.ringBlock = nullptr;
    out.ring = nullptr;
    out.freeCount = kRingBuffers;
    out.writeIndex = 0;
}

}  // namespace orv::services::sound
