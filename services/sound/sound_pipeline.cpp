#include "services/sound/sound_pipeline.h"

#include <algorithm>
#include <cstring>

#include "host/app/state/host_state.h"
#include "services/sound/ogg_source.h"
#include "services/sound/sound_output.h"

namespace orv::services::sound {
namespace {

// Frames, positions and products are truncated toward zero; values beyond any sound's reach
// saturate instead of overflowing (a huge speed, gain or position).
constexpr double kSaturation = 1099511627776.0;  // 2^40

std::int64_t Truncate(double value) {
    if (!(value == value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kSaturation, kSaturation));
}

std::int16_t Clamp16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

// The whole source frame at the staging index as one output frame: channel c takes source
// channel min(c, channels - 1); 8-bit unsigned samples are widened to 16 bits.
void ConvertStagedFrame(const SoundObject& sound, std::int16_t* frame) {
    const std::uint8_t* source = sound.staging + sound.stagingIndex;
    for (std::uint32_t c = 0; c < 2; ++c) {
        const std::uint32_t channel = std::min(c, sound.channels - 1);
        if (sound.bitsPerSample == 16) {
            const std::uint8_t* sample = source + channel * 2;
            frame[c] = static_cast<std::int16_t>(sample[0] | (sample[1] << 8));
        } else if (sound.bitsPerSample == 8) {
            frame[c] = static_cast<std::int16_t>(source[channel] * 257 - 32768);
        } else {
            frame[c] = 0;
        }
    }
}

// Skips `bytes` of the source without reading them.
void SkipSoundSource(SoundObject& sound, std::int64_t bytes) {
    if (sound.flags & kSoundOgg) {
        SkipOggFrames(sound, bytes / sound.frameSize);
        return;
    }
    sound.readOffset += static_cast<std::uint64_t>(bytes);
    if (sound.streamFile != nullptr) SeekFileObject(sound.streamFile, static_cast<std::int64_t>(sound.readOffset));
}

// Fills the staging block when the staging index has passed it: the blocks passed are fetched
// (only the last one is read), then what is left of the source before the target when it is less
// than a block, without counting it as fetched.
void RefillStaging(SoundObject& sound, std::int64_t total) {
    const std::uint32_t fill = StagingFill(sound);
    const std::int64_t blocks = static_cast<std::int64_t>(sound.stagingIndex / fill);
    const std::int64_t target = std::min(sound.fetched + blocks * fill, total);
    const std::int64_t whole = (target - sound.fetched) / fill;
    if (whole > 1) {
        SkipSoundSource(sound, (whole - 1) * fill);
        sound.fetched += (whole - 1) * fill;
    }
    if (whole > 0) {
        sound.fetched += fill;
        ReadSoundSource(sound, sound.staging, fill / sound.frameSize);
    }
    if (target - sound.fetched > 0) ReadSoundSource(sound, sound.staging, (target - sound.fetched) / sound.frameSize);
    sound.stagingIndex %= fill;
}

bool IsOutputFormat(const SoundObject& sound) {
    return sound.step == 1.0 && sound.sampleRate == kOutputRate && sound.channels == 2 && sound.bitsPerSample == 16;
}

// Source bytes copied straight into the work block; a looping sound wraps inside the block.
std::int32_t PullDirect(SoundObject& sound, std::int64_t total) {
    auto* work = reinterpret_cast<std::uint8_t*>(Output().workBlock);
    std::int64_t out = 0;
    std::int64_t n = std::min<std::int64_t>(total - sound.fetched, kMixBlockBytes);
    sound.stagingIndex = StagingFill(sound);
    while (n > 0) {
        sound.fetched += n;
        const std::int64_t frames = n / sound.frameSize;
        ReadSoundSource(sound, work + out, frames);
        out += frames * sound.frameSize;
        if (out >= kMixBlockBytes || (sound.flags & kSoundLoop) == 0) break;
        RewindSoundSource(sound, 0);
        // A sound shorter than the rest of the block is read whole, again and again.
        n = std::min<std::int64_t>(kMixBlockBytes - out, total);
    }
    sound.position = sound.fetched / sound.frameSize;
    return static_cast<std::int32_t>(out / sound.frameSize);
}

// A zero-order hold: each output frame takes the source frame at the current position.
std::int32_t PullResampled(SoundObject& sound, std::int64_t total) {
    std::int16_t* work = Output().workBlock;
    const std::uint32_t fill = StagingFill(sound);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kFramesPerBlock); ++i) {
        if (sound.stagingIndex >= fill) RefillStaging(sound, total);
        ConvertStagedFrame(sound, work + 2 * i);
        sound.fraction += sound.step;
        const std::int64_t whole = Truncate(sound.fraction);
        std::int64_t next = sound.position + whole;
        sound.fraction -= static_cast<double>(whole);
        if (next >= sound.length) {
            if ((sound.flags & kSoundLoop) == 0) {
                sound.position = sound.length;
                sound.fraction = 0;
                // The block ends before the frame just converted: it is not counted, and a save
                // pads its place with silence.
                return i;
            }
            RewindSoundSource(sound, 0);
            next %= sound.length;
        }
        sound.stagingIndex += static_cast<std::uint64_t>(next - sound.position) * sound.frameSize;
        sound.position = next;
    }
    return static_cast<std::int32_t>(kFramesPerBlock);
}

// The gains one sound's frames go through, in order.
struct GainChain {
    double masterChannelLeft, masterChannelRight;
    double channelLeft, channelRight;
    double volumeLeft, volumeRight;
    double masterLeft, masterRight;
    double pan;
    bool perSound;
    bool mono;

    // Gains up to 1000 keep every product of 16-bit samples far inside 64 bits, so the chain
    // needs no saturation; larger ones (or not-a-number) take the saturating form.
    bool Bounded() const {
        for (double gain : {masterChannelLeft, masterChannelRight, channelLeft, channelRight, volumeLeft, volumeRight,
                            masterLeft, masterRight})
            if (!(gain >= 0 && gain <= 1000)) return false;
        return pan >= -1 && pan <= 1;
    }
};

template <bool Saturate>
std::int64_t Product(double value) {
    if constexpr (Saturate)
        return Truncate(value);
    else
        return static_cast<std::int64_t>(value);
}

// Runs the chain over the frames of `from`, adding them into `into` (mix) or storing them there.
template <bool Saturate>
void RunGainChain(const GainChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames, bool mix) {
    for (std::int32_t i = 0; i < frames; ++i) {
        std::int64_t left = Product<Saturate>(from[2 * i] * chain.masterChannelLeft);
        std::int64_t right = Product<Saturate>(from[2 * i + 1] * chain.masterChannelRight);
        if (chain.perSound) {
            left = Product<Saturate>(static_cast<double>(left) * chain.channelLeft);
            right = Product<Saturate>(static_cast<double>(right) * chain.channelRight);
            if (chain.mono) left = right = left + right;
            if (chain.pan < 0) {
                const std::int64_t moved = Product<Saturate>(static_cast<double>(right) * chain.pan);
                left += moved;
                right -= moved;
            } else if (chain.pan > 0) {
                const std::int64_t moved = Product<Saturate>(-chain.pan * static_cast<double>(left));
                right += moved;
                left -= moved;
            }
            left = Product<Saturate>(static_cast<double>(left) * chain.volumeLeft);
            right = Product<Saturate>(static_cast<double>(right) * chain.volumeRight);
        }
        left = Product<Saturate>(static_cast<double>(left) * chain.masterLeft);
        right = Product<Saturate>(static_cast<double>(right) * chain.masterRight);
        // Saturation after every sound's addition: the order of the play list matters when the
        // sum overflows.
        if (mix) {
            left += into[2 * i];
            right += into[2 * i + 1];
        }
        into[2 * i] = Clamp16(left);
        into[2 * i + 1] = Clamp16(right);
    }
}

}  // namespace

void RewindSoundSource(SoundObject& sound, std::int64_t frame) {
    sound.fraction = 0;
    sound.fetched = frame * sound.frameSize;
    sound.position = frame;
    sound.stagingIndex = StagingFill(sound);
    if (sound.flags & kSoundOgg) {
        SeekOggFrame(sound, frame);
    } else if (sound.streamFile != nullptr) {
        sound.readOffset = sound.dataStart + static_cast<std::uint64_t>(frame) * sound.frameSize;
        SeekFileObject(sound.streamFile, static_cast<std::int64_t>(sound.readOffset));
    } else {
        sound.readOffset = static_cast<std::uint64_t>(frame) * sound.frameSize;
    }
}

void ReadSoundSource(SoundObject& sound, std::uint8_t* destination, std::int64_t frames) {
    const auto bytes = static_cast<std::uint64_t>(frames) * sound.frameSize;
    std::uint64_t got = 0;
    if (sound.flags & kSoundOgg) {
        got = ReadOggBytes(sound, destination, bytes);
    } else if (sound.flags & kSoundStreamed) {
        const std::uint64_t end = sound.dataStart + static_cast<std::uint64_t>(sound.dataBytes);
        const std::uint64_t available = sound.readOffset < end ? end - sound.readOffset : 0;
        if (sound.streamFile != nullptr) got = ReadFileBytes(sound.streamFile, destination, std::min(bytes, available));
        sound.readOffset += bytes;
        // A short read leaves the file behind the offset; the next read starts where the offset says.
        if (sound.streamFile != nullptr && got < bytes && sound.readOffset < end)
            SeekFileObject(sound.streamFile, static_cast<std::int64_t>(sound.readOffset));
    } else {
        const std::uint64_t available = sound.readOffset < sound.dataBytes ? sound.dataBytes - sound.readOffset : 0;
        got = std::min(bytes, available);
        if (got > 0) std::memcpy(destination, sound.data + sound.readOffset, got);
        sound.readOffset += bytes;
    }
    if (got < bytes) std::memset(destination + got, 0, bytes - got);
}

std::int32_t PullSoundFrames(SoundObject& sound) {
    const std::int64_t total = static_cast<std::int64_t>(sound.frameSize) * sound.length;
    if (total == 0) return 0;
    if (sound.position >= sound.length) {
        if (sound.flags & kSoundLoop) {
            RewindSoundSource(sound, 0);
        } else {
            if (IsSoundBusy(sound)) return 0;
            StopSoundObject(sound);
            return 0;
        }
    }
    return IsOutputFormat(sound) ? PullDirect(sound, total) : PullResampled(sound, total);
}

void ApplySoundEffects(SoundObject& sound, std::int32_t frames, bool mix) {
    SoundOutput& out = Output();
    std::int16_t* work = out.workBlock;
    if (mix && (sound.flags & kSoundCacheOn) && sound.cache != nullptr) {
        sound.cacheBytes = static_cast<std::uint32_t>(frames) * kOutputFrameBytes;
        if (sound.cacheBytes != 0) std::memcpy(sound.cache, work, sound.cacheBytes);
    }
    if (sound.callback != nullptr && host::TryEnterCallback()) {
        sound.callback(work, frames, 2);
        host::LeaveCallback();
    }
    GainChain chain;
    chain.masterChannelLeft = out.masterChannelVolumeLeft;
    chain.masterChannelRight = out.masterChannelVolumeRight;
    chain.channelLeft = sound.channelVolumeLeft;
    chain.channelRight = sound.channelVolumeRight;
    chain.volumeLeft = sound.volumeLeft;
    chain.volumeRight = sound.volumeRight;
    chain.masterLeft = out.masterVolumeLeft;
    chain.masterRight = out.masterVolumeRight;
    chain.pan = std::clamp(static_cast<double>(out.masterPan) + sound.pan, -1.0, 1.0);
    chain.perSound = (sound.flags & kSoundEffects) != 0 || chain.pan != 0;
    chain.mono = (sound.flags & kSoundMono) != 0;
    std::int16_t* into = mix ? out.mixBlock : work;
    if (chain.Bounded())
        RunGainChain<false>(chain, work, into, frames, mix);
    else
        RunGainChain<true>(chain, work, into, frames, mix);
}

}  // namespace orv::services::sound
