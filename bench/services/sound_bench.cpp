// The mixer and the Ogg source, each against the plain work it has to do, in one run.
//
// - Mixing: 64 playing sounds (half of them 22,050 Hz mono and resampled, a quarter 8-bit, the rest
//   in the output's format at speeds other than 1, all with pans and volumes) mixed into 10 s of
//   output through the mixer's own steps, against a plain loop that adds the same 64 already
//   converted 10 s streams with saturation. The counter "x_real_time" says how many times faster
//   than real time the mixer runs (seconds of output per second of CPU time). After the table the
//   run prints the ratio of the medians and the mixer's speed, each beside its goal.
// - Ogg decoding: a 10 s stereo Ogg Vorbis file (saved by the engine's own encoder) loaded and
//   played to its end through the sound layer, against ov_fopen, ov_read to the end and ov_clear.
//
// The device is the test device, whose buffers are handed back at once: only mixing is timed.

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/summary_lines.h"
#include "bench/support/validating_cells.h"
#include "gen/client_commands.h"
#include "platform/audio/test_wave_out.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/mixer/sound_output.h"
#include "tests/support/builders/sound_fixtures.h"
#include "tests/support/system/scratch_folder.h"

namespace {

namespace sound = orv::services::sound;
namespace audio = orv::platform::audio;

constexpr int kSounds = 64;
constexpr std::int64_t kOutputFrames = 10 * 44100;

void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

using orv::bench::ValidatingCells;

audio::TestWaveOutRecord& Device() {
    static audio::TestWaveOutRecord* record = [] {
        auto* r = new audio::TestWaveOutRecord;
        orv::services::InitFileFunctionTable();
        audio::UseTestWaveOut(r);
        sound::InitSoundOutput();
        return r;
    }();
    return *record;
}

// Mixes until `frames` output frames were written; the samples of the last call's blocks stay in
// the device's record.
void MixFrames(std::int64_t frames) {
    audio::TestWaveOutRecord& device = Device();
    std::int64_t written = 0;
    while (written < frames) {
        if (device.device != nullptr) device.device->Complete(sound::kRingBuffers);
        device.blocks.clear();
        sound::MixSoundOutput(false);
        if (device.blocks.empty()) break;
        written += static_cast<std::int64_t>(device.blocks.size()) * sound::kFramesPerBlock;
    }
}

// The 64 sounds, each a second of a different waveform, looping.
struct MixScene {
    std::vector<std::uintptr_t> sounds;
    std::vector<std::vector<std::int16_t>> converted;  // each sound's 10 s as the mixer adds it

    MixScene() {
        const orv::client::CommandCells& cmd = ValidatingCells();
        Device();
        for (int i = 0; i < kSounds; ++i) {
            orv::test::WavHeader header;
            std::string pcm;
            if (i % 2 == 0) {
                header.channels = 1;
                header.rate = 22050;
                std::vector<std::int16_t> samples;
                for (int f = 0; f < 22050; ++f)
                    samples.push_back(static_cast<std::int16_t>((f * (i + 3)) % 4000 - 2000));
                pcm = orv::test::Pcm16(samples);
            } else if (i % 4 == 1) {
                header.channels = 2;
                header.bits = 8;
                for (int f = 0; f < 44100; ++f) {
                    pcm.push_back(static_cast<char>((f * (i + 1)) % 256));
                    pcm.push_back(static_cast<char>((f * (i + 5)) % 256));
                }
            } else {
                pcm = orv::test::StereoPcm16(
                    44100, [i](std::int64_t f) { return (f * (i + 7)) % 3000 - 1500; },
                    [i](std::int64_t f) { return (f * (i + 2)) % 3000 - 1500; });
            }
            const std::string path = orv::test::ProgramScratchFolder().File("mix" + std::to_string(i) + ".wav");
            WriteFile(path, orv::test::MakeWav(header, pcm));
            const std::uintptr_t s = cmd.LoadSound(path.c_str());
            std::remove(path.c_str());
            cmd.SetSoundPlayMode(s, 1);
            cmd.SetSoundPan(s, static_cast<float>(i % 9 - 4) / 4.0f);
            cmd.SetSoundVolume(s, 0.3f + static_cast<float>(i % 5) * 0.1f, 0);
            if (i % 4 == 3) cmd.SetSoundSpeed(s, 1.0f + static_cast<float>(i % 3 + 1) * 0.05f);
            sounds.push_back(s);
        }
        // Each sound's own output, rendered alone through the same pipeline, is what the plain loop adds.
        for (std::uintptr_t s : sounds) {
            cmd.StartSound(s);
            std::vector<std::int16_t> out;
            while (static_cast<std::int64_t>(out.size()) < 2 * kOutputFrames) {
                MixFrames(1);
                for (const auto& block : Device().blocks) {
                    const auto* samples = reinterpret_cast<const std::int16_t*>(block.data());
                    out.insert(out.end(), samples, samples + block.size() / 2);
                }
            }
            out.resize(2 * kOutputFrames);
            converted.push_back(std::move(out));
            cmd.StopSound(s);
        }
    }
    void Play() {
        for (std::uintptr_t s : sounds) ValidatingCells().StartSound(s);
    }
    void Stop() {
        for (std::uintptr_t s : sounds) ValidatingCells().StopSound(s);
    }
};

MixScene& Scene() {
    static MixScene* scene = new MixScene;
    return *scene;
}

void MixerSixtyFourSounds(benchmark::State& state) {
    MixScene& scene = Scene();
    scene.Play();
    for (auto _ : state) MixFrames(kOutputFrames);
    scene.Stop();
    const double seconds = static_cast<double>(kOutputFrames) / 44100.0;
    state.counters["x_real_time"] =
        benchmark::Counter(seconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MixerSixtyFourSounds)->Unit(benchmark::kMillisecond);

void PlainSumSixtyFourStreams(benchmark::State& state) {
    MixScene& scene = Scene();
    std::vector<std::int16_t> out(2 * kOutputFrames);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0);
        for (const std::vector<std::int16_t>& stream : scene.converted) {
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(out[i] + stream[i], -32768, 32767));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainSumSixtyFourStreams)->Unit(benchmark::kMillisecond);

const bool kMixerLines =
    orv::bench::AddRatioLine(
        {"mixer / plain saturating sum (64 sounds)", "MixerSixtyFourSounds", "PlainSumSixtyFourStreams", 3.0}) &&
    orv::bench::AddCounterLine({"mixer, times real time (64 sounds)", "MixerSixtyFourSounds", "x_real_time", 100.0});

// A 10 s stereo Ogg file made by the engine's encoder from a WAV with some movement in it.
const std::string& OggFile() {
    static const std::string path = [] {
        const orv::client::CommandCells& cmd = ValidatingCells();
        Device();
        const std::string wav = orv::test::ProgramScratchFolder().File("source.wav");
        WriteFile(wav,
                  orv::test::MakeWav({}, orv::test::StereoPcm16(
                                             kOutputFrames, [](std::int64_t f) { return (f * 37) % 20000 - 10000; },
                                             [](std::int64_t f) { return (f * f) % 16000 - 8000; })));
        const std::uintptr_t s = cmd.LoadSound(wav.c_str());
        const std::string ogg = orv::test::ProgramScratchFolder().File("decode.ogg");
        cmd.SaveSoundOgg(s, ogg.c_str(), 4);
        cmd.KillSound(s);
        std::remove(wav.c_str());
        std::atexit([] { std::remove(OggFile().c_str()); });
        return ogg;
    }();
    return path;
}

void OggThroughSoundLayer(benchmark::State& state) {
    const orv::client::CommandCells& cmd = ValidatingCells();
    const std::string& path = OggFile();
    for (auto _ : state) {
        const std::uintptr_t s = cmd.LoadSound(path.c_str());
        cmd.StartSound(s);
        MixFrames(kOutputFrames + 1);
        cmd.KillSound(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kOutputFrames * 4);
}
BENCHMARK(OggThroughSoundLayer)->Unit(benchmark::kMillisecond);

void OggThroughPlainVorbisfile(benchmark::State& state) {
    const std::string& path = OggFile();
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(path.c_str(), &file) != 0) {
            state.SkipWithError("ov_fopen failed");
            break;
        }
        int section = 0;
        long total = 0;
        while (const long n = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section)) {
            if (n < 0) break;
            total += n;
        }
        benchmark::DoNotOptimize(total);
        ov_clear(&file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kOutputFrames * 4);
}
BENCHMARK(OggThroughPlainVorbisfile)->Unit(benchmark::kMillisecond);

}  // namespace
