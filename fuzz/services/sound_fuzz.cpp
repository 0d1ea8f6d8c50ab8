// Sound files of any bytes, loaded and played as a program would: LoadSound, then settings, a
// seek, mixer steps that pull the sound to its end (or a few blocks of it when it loops), a copy,
// and a save through the same pipeline. Built twice: for ".wav" files (wav_fuzz) and for ".ogg"
// files decoded by the Vorbis file layer (ogg_fuzz, with ORV_FUZZ_OGG).
//
// Input: a flags byte (bit 0 loop, bit 1 copy, bit 2 save as WAV, bits 3 to 5 the speed, bit 6
// mono, bit 7 pan to the right), a seek byte (the frame is 64 times its value), then the file.
//
// The checks: a loaded sound's position stays within its length, a sound that does not loop stops
// within the blocks its length needs, and every block the mixer writes is whole.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/audio/test_wave_out.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/objects/sound_object.h"

namespace orv::fuzz {

using namespace orv::services::sound;
namespace audio = orv::platform::audio;

namespace {

#ifdef ORV_FUZZ_OGG
constexpr char kFileName[] = "input.ogg";
#else
constexpr char kFileName[] = "input.wav";
#endif

constexpr float kSpeeds[8] = {1.0f, 0.5f, 2.0f, 0.75f, 1.5f, 0.0f, 3.3f, 0.25f};
// Sounds longer than this (in output blocks) are only sampled: a few blocks, no save to the end.
constexpr double kMaxWholeBlocks = 256;

audio::TestWaveOutRecord& Device() {
    static audio::TestWaveOutRecord* record = [] {
        auto* r = new audio::TestWaveOutRecord;
        services::InitFileFunctionTable();
        audio::UseTestWaveOut(r);
        InitSoundOutput();
        return r;
    }();
    return *record;
}

// Runs mixer steps until the sound stops or `blocks` blocks were written; how many were. The
// buffer scale keeps each step to the blocks still wanted (a looping sound never stops by itself).
std::int32_t Mix(std::uintptr_t sound, std::int32_t blocks) {
    const client::CommandCells& cmd = Commands();
    audio::TestWaveOutRecord& device = Device();
    std::int32_t written = 0;
    // A sound whose first converted frame already lies past its end gives no frame and stops at
    // the next step; both steps write nothing. Two empty steps in a row mean nothing more comes.
    std::int32_t emptySteps = 0;
    while (written < blocks && cmd.IsSoundPlaying(sound) != 0) {
        if (device.device != nullptr) device.device->Complete(kRingBuffers);
        device.blocks.clear();
        const std::int32_t wanted = std::min(blocks - written, kRingBuffers);
        cmd.SetMasterSoundBufferScale((static_cast<float>(wanted) + 0.5f) * 0.05f);
        cmd.HandleSound();
        for (const auto& block : device.blocks) ORV_FUZZ_CHECK(block.size() == kMixBlockBytes, "a block is whole");
        ORV_FUZZ_CHECK(static_cast<std::int32_t>(device.blocks.size()) <= wanted, "a step keeps to the buffer scale");
        written += static_cast<std::int32_t>(device.blocks.size());
        emptySteps = device.blocks.empty() ? emptySteps + 1 : 0;
        if (emptySteps == 2) break;
    }
    if (device.device != nullptr) device.device->Complete(kRingBuffers);
    device.blocks.clear();
    return written;
}

void CheckPosition(std::uintptr_t sound) {
    const client::CommandCells& cmd = Commands();
    const std::int32_t position = cmd.GetSoundSamplePos(sound);
    ORV_FUZZ_CHECK(position >= 0 && position <= cmd.GetSoundSampleCount(sound), "the position lies within the sound");
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    Device();
    InputReader input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::uint8_t seek = input.Byte();
    const std::string path = ScratchPath(kFileName);
    WriteWholeFile(path, input.Rest());

    const orv::client::CommandCells& cmd = Commands();
    const std::uintptr_t sound = cmd.LoadSound(path.c_str());
    if (sound == 0) return 0;
    const std::int32_t frames = cmd.GetSoundSampleCount(sound);
    ORV_FUZZ_CHECK(frames >= 0, "a sound has no negative length");
    cmd.SetSoundPlayMode(sound, flags & 1);
    cmd.SetSoundSpeed(sound, kSpeeds[(flags >> 3) & 7]);
    cmd.SetSoundMono(sound, (flags >> 6) & 1);
    cmd.SetSoundPan(sound, (flags & 0x80) ? 1.0f : 0.0f);
    cmd.SetSoundSamplePos(sound, seek * 64);
    CheckPosition(sound);
    cmd.StartSound(sound);

    // The output blocks the sound needs at its speed and rate; only sounds that end within a
    // bounded number of them are played (and saved) to their end.
    const double step = (static_cast<double>(orv::services::sound::SoundFromHandle(sound)->sampleRate) / 44100.0) *
                        cmd.GetSoundSpeed(sound);
    const double blocks = step > 0 ? static_cast<double>(frames) / step / 512.0 : 1e300;
    const bool whole = (flags & 1) == 0 && blocks <= kMaxWholeBlocks;
    // Room for the last partial block, the silent block that ends the step, and rounding.
    const std::int32_t needed = whole ? static_cast<std::int32_t>(blocks) + 3 : 6;
    Mix(sound, needed + 1);
    CheckPosition(sound);
    if (whole && cmd.IsSoundPlaying(sound) != 0) {
        std::fprintf(stderr, "frames %d, position %d, blocks needed %d, free buffers %d\n", frames,
                     cmd.GetSoundSamplePos(sound), needed, FreeBufferCount());
        ORV_FUZZ_CHECK(false, "a sound that does not loop ends");
    }

    if (flags & 2) {
        const std::uintptr_t copy = cmd.CopySound(sound);
        if (copy != 0) {
            ORV_FUZZ_CHECK(cmd.GetSoundSampleCount(copy) == frames, "a copy is as long as its source");
            cmd.StartSound(copy);
            Mix(copy, 2);
            cmd.KillSound(copy);
        }
    }
    if ((flags & 4) && whole) {
        const std::string out = ScratchPath("saved.wav");
        ORV_FUZZ_CHECK(cmd.SaveSoundWav(sound, out.c_str()) == 1, "a save of an idle sound runs");
        ORV_FUZZ_CHECK(cmd.GetSoundSamplePos(sound) == 0 && cmd.IsSoundSaving(sound) == 0,
                       "a finished save leaves the sound rewound");
    }
    cmd.KillSound(sound);
    return 0;
}
