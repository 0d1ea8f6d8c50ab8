/*
 * Turns one sound's source into at most one 512-frame stereo block and puts it through the gains.
 * PullSoundFrames first settles whether the sound has ended and wraps or stops it, then fills the
 * output's work block by direct copy or through the resampler. ApplySoundEffects has to run before
 * another sound is pulled, because the next pull overwrites that shared block. Underneath, one
 * read and one rewind function hide whether the source is Ogg, a file or memory. position and
 * length count frames; fetched and readOffset count bytes.
 */
#include "services/sound/mixer/sound_pipeline.h"

#include <algorithm>
#include <cstring>

#include "host/app/state/host_state.h"
#include "services/sound/files/ogg_source.h"
#include "services/sound/mixer/gain_chain.h"
#include "services/sound/mixer/resampler.h"
#include "services/sound/mixer/sound_output.h"

namespace orv::services::sound {
namespace {

bool IsOutputFormat(const SoundObject& sound) {
    // The step alone does not decide: a 22,050 Hz sound at speed 2 also steps about one frame at a
    // time, yet it goes to the resampler.
    return sound.step == 1.0 && sound.sampleRate == kOutputRate && sound.channels == 2 && sound.bitsPerSample == 16;
}

// Source bytes copied straight into the work block; a looping sound wraps inside the block.
std::int32_t PullDirect(SoundObject& sound, std::int64_t total) {
    auto* work = reinterpret_cast<std::uint8_t*>(Output().workBlock);
    std::int64_t out = 0;
    // With total 5000 and fetched 4096, 904 bytes (226 frames) remain; a looping sound then
    // rewinds and takes 1144 more from its start, ending at position 286.
    std::int64_t n = std::min<std::int64_t>(total - sound.fetched, kMixBlockBytes);
    // Direct copying bypasses the staging block, so it is marked empty; frames left there would be
    // stale once a speed change brings the resampler back.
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

}  // namespace

void RewindSoundSource(SoundObject& sound, std::int64_t frame) {
    sound.fraction = 0;
    sound.fetched = frame * sound.frameSize;
    sound.position = frame;
    sound.stagingIndex = StagingFill(sound);
    if (sound.flags & kSoundOgg) {
        SeekOggFrame(sound, frame);
    } else if (sound.streamFile != nullptr) {
        // For a stream the offset is absolute in the file: data starting at byte 44, frame 100 and
        // 4-byte frames give 444. In memory the same frame is at 400.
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
        // The comparison comes before the unsigned subtraction, which would wrap to a huge count
        // once the offset has passed the end.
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
        // The offset moves by the whole request even past the end: with 1000 bytes of data, offset
        // 900 and a request for 400, 100 are copied, 300 become silence and the offset is 1300.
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
            // Stopping rewinds to frame 0, so the next pull would begin the sound again; a busy
            // sound keeps answering 0 at its end.
            if (IsSoundBusy(sound)) return 0;
            StopSoundObject(sound);
            return 0;
        }
    }
    return IsOutputFormat(sound) ? PullDirect(sound, total) : PullResampled(sound, total, Output().workBlock);
}

void ApplySoundEffects(SoundObject& sound, std::int32_t frames, bool mix) {
    SoundOutput& out = Output();
    std::int16_t* work = out.workBlock;
    // The cache is filled before the callback and the gains, so it holds the converted frames
    // unaltered, at most 512 * 4 = 2048 bytes.
    if (mix && (sound.flags & kSoundCacheOn) && sound.cache != nullptr) {
        sound.cacheBytes = static_cast<std::uint32_t>(frames) * kOutputFrameBytes;
        if (sound.cacheBytes != 0) std::memcpy(sound.cache, work, sound.cacheBytes);
    }
    // The callback may change the samples in place, and the gains are read afterwards, so volumes
    // it sets already count for this block. If entry is refused, the sound is still mixed.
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
    // The two pans add up and are then limited: 0.75 and 0.5 give 1.0, while 0.75 and -0.75 cancel
    // out.
    chain.pan = std::clamp(static_cast<double>(out.masterPan) + sound.pan, -1.0, 1.0);
    // kSoundEffects does not reflect the master pan, so a nonzero sum must switch on the per-sound
    // stage by itself.
    chain.perSound = (sound.flags & kSoundEffects) != 0 || chain.pan != 0;
    chain.mono = (sound.flags & kSoundMono) != 0;
    std::int16_t* into = mix ? out.mixBlock : work;
    RunGainChain(chain, work, into, frames, mix);
}

}  // namespace orv::services::sound
