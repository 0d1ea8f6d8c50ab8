// Editable sounds driven by a script of edits and recordings, checked against a model of the
// sound's file. The outside bytes are the blocks the recording device delivers (any length, any
// content) and a WAV file that is converted into an editable sound.
//
// Input: the first byte gives the sound's length (10 ms a step), then operations, each an opcode
// byte and its operands (little-endian 16-bit numbers, sample values, recorded bytes):
//   0 resize to n frames          1 set a sample            2 read a sample back
//   3 write a block from memory   4 read a block back       5 start recording
//   6 the device records a block  7 the sound step          8 pause (odd) or stop (even)
//   9 move the record position   10 copy and compare       11 convert a WAV of the input's bytes
//
// The checks: every sample, block, length and copy reads back as the model says; recorded blocks
// land whole at the record position, in order, and lengthen the sound when they pass its end.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "host/app/state/instance_folder.h"
#include "platform/audio/test_wave_in.h"
#include "platform/audio/test_wave_out.h"
#include "services/files/standard_file_functions.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/objects/sound_object.h"

namespace orv::fuzz {
namespace {

namespace audio = orv::platform::audio;

struct Devices {
    audio::TestWaveOutRecord output;
    audio::TestWaveInRecord input;
};

Devices& Setup() {
    static Devices* devices = [] {
        auto* d = new Devices;
        // The recording device records a fed block when the target says so, on this thread.
        d->input.onCallersThread = true;
        services::InitFileFunctionTable();
        audio::UseTestWaveOut(&d->output);
        audio::UseTestWaveIn(&d->input);
        services::sound::InitSoundOutput();
        // The sounds' files live in the instance folder, and every flush of them syncs the file:
        // the folder goes in the scratch folder, on a memory file system, not in the user's
        // temp folder, which may be on a disk.
        ::setenv("XDG_RUNTIME_DIR", ScratchFolder().c_str(), 1);
        std::string app;
        if (!host::CreateInstanceFolder(app)) std::abort();
        std::atexit([] { host::RemoveInstanceFolders(); });
        return d;
    }();
    return *devices;
}

// The sound's file as the commands should see it: `file` holds every data byte written so far
// (bytes past the sound's end stay in the file), `size` the sound's data bytes.
struct Model {
    std::vector<std::uint8_t> file;
    std::size_t size = 0;
    bool setUp = false;                              // recording set up (recording or paused)
    bool recording = false;                          // in the record list
    std::size_t position = 0;                        // the record file's data offset
    std::vector<std::vector<std::uint8_t>> pending;  // recorded, not delivered

    void Place(std::size_t at, const std::uint8_t* bytes, std::size_t count) {
        if (file.size() < at + count) file.resize(at + count, 0);
        std::memcpy(file.data() + at, bytes, count);
    }
    void Resize(std::size_t bytes) {
        if (bytes > size) {
            const std::vector<std::uint8_t> zeros(bytes - size, 0);
            Place(size, zeros.data(), zeros.size());
        }
        size = bytes;
    }
    void Deliver() {
        for (const auto& block : pending) {
            if (!recording) continue;
            Place(position, block.data(), block.size());
            position += block.size();
            size = std::max(size, position);
        }
        pending.clear();
    }
};

std::int32_t U16(InputReader& in) { return in.Byte() | in.Byte() << 8; }

void CheckWhole(std::uintptr_t sound, const Model& model) {
    const client::CommandCells& cmd = Commands();
    ORV_FUZZ_CHECK(cmd.GetSoundSampleCount(sound) == static_cast<std::int32_t>(model.size / 4),
                   "the length follows the edits");
    std::vector<std::uint8_t> back(model.size + 8, 0xEE);
    const std::int32_t got =
        cmd.ReadEditSoundSamplesToPtr(sound, back.data(), 0, static_cast<std::int32_t>(back.size()));
    ORV_FUZZ_CHECK(got == static_cast<std::int32_t>(model.size), "a block read stops at the end");
    ORV_FUZZ_CHECK(std::equal(back.begin(), back.begin() + got, model.file.begin()),
                   "every byte reads back as written");
}

void RunOperation(std::uint8_t op, InputReader& in, std::uintptr_t sound, Model& model) {
    const client::CommandCells& cmd = Commands();
    audio::TestWaveInRecord& input = Setup().input;
    switch (op % 12) {
        case 0: {
            const std::int32_t frames = U16(in) % 3000 - 100;
            cmd.SetEditSoundSampleCount(sound, frames);
            model.Resize(static_cast<std::size_t>(std::max(frames, 0)) * 4);
            break;
        }
        case 1: {
            const std::int32_t frame = U16(in) % 3000 - 10;
            const std::int32_t channel = in.Byte() % 4 - 1;
            const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(U16(in)) << 8) - 0x800000;
            cmd.SetEditSoundSample(sound, frame, channel, value);
            const std::int64_t offset = static_cast<std::int64_t>(frame) * 4 + channel * 2;
            if (frame >= 0 && channel >= 0 && offset < static_cast<std::int64_t>(model.size)) {
                const auto sample =
                    static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767)));
                const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(sample),
                                               static_cast<std::uint8_t>(sample >> 8)};
                model.Place(static_cast<std::size_t>(offset), bytes, 2);
            }
            break;
        }
        case 2: {
            const std::int32_t frame = U16(in) % 3000;
            const std::int32_t channel = in.Byte() % 2;
            const std::size_t offset = static_cast<std::size_t>(frame) * 4 + channel * 2;
            const std::int32_t expected =
                offset < model.size ? static_cast<std::int16_t>(model.file[offset] | model.file[offset + 1] << 8) : 0;
            const std::int32_t got = cmd.GetEditSoundSample(sound, frame, channel);
            if (got != expected)
                std::fprintf(stderr, "frame %d channel %d: %d, model %d\n", frame, channel, got, expected);
            ORV_FUZZ_CHECK(got == expected, "a sample reads back as written");
            break;
        }
        case 3: {
            const std::int32_t offset = U16(in) % 12000 - 8;
            const std::int32_t count = U16(in) % 600 - 4;
            std::string_view taken = in.Bytes(static_cast<std::size_t>(std::max(count, 0)));
            std::vector<std::uint8_t> bytes(taken.begin(), taken.end());
            bytes.resize(static_cast<std::size_t>(std::max(count, 0)), 0x5A);
            const std::int32_t written = cmd.WriteEditSoundSamplesFromPtr(sound, bytes.data(), offset, count);
            std::int64_t expected = 0;
            if (offset >= 0 && count > 0 && offset < static_cast<std::int64_t>(model.size))
                expected =
                    std::min<std::int64_t>(count, static_cast<std::int64_t>(model.size) - offset) & ~std::int64_t{1};
            ORV_FUZZ_CHECK(written == expected, "a block write is limited to the sound, whole samples");
            if (expected > 0)
                model.Place(static_cast<std::size_t>(offset), bytes.data(), static_cast<std::size_t>(expected));
            break;
        }
        case 4:
            CheckWhole(sound, model);
            break;
        case 5: {
            const bool wasSetUp = model.setUp;
            model.Deliver();
            ORV_FUZZ_CHECK(cmd.StartSoundRecord(sound) == 1, "an editable sound records");
            if (!wasSetUp) model.position = 0;
            model.setUp = model.recording = true;
            break;
        }
        case 6: {
            std::string_view taken = in.Bytes(static_cast<std::size_t>(U16(in) % 2600));
            if (input.device == nullptr) break;
            input.device->Feed(std::vector<std::uint8_t>(taken.begin(), taken.end()));
            ORV_FUZZ_CHECK(input.device->RecordNow() == 1, "the device records what it is fed");
            const std::size_t whole = std::min<std::size_t>(taken.size(), 2048) / 4 * 4;
            if (whole > 0)
                model.pending.emplace_back(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(whole));
            break;
        }
        case 7:
            cmd.HandleSound();
            model.Deliver();
            break;
        case 8: {
            model.Deliver();
            if (in.Byte() & 1) {
                cmd.PauseSoundRecord(sound);
                model.recording = false;
            } else {
                cmd.StopSoundRecord(sound);
                model.setUp = model.recording = false;
                ORV_FUZZ_CHECK(input.device == nullptr, "the last recording closes the device");
            }
            ORV_FUZZ_CHECK(cmd.IsSoundRecording(sound) == 0, "a paused or stopped sound does not record");
            break;
        }
        case 9: {
            const std::int32_t frame = U16(in) % 3000 - 10;
            model.Deliver();
            cmd.SetSoundRecordSamplePos(sound, frame);
            if (model.setUp) {
                model.position = static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 0, model.size / 4)) * 4;
                ORV_FUZZ_CHECK(cmd.GetSoundRecordSamplePos(sound) == static_cast<std::int32_t>(model.position / 4),
                               "the record position reads back as set");
            }
            break;
        }
        case 10: {
            const std::uintptr_t copy = cmd.CopySound(sound);
            ORV_FUZZ_CHECK(copy != 0, "an editable sound copies");
            Model copied;
            copied.file.assign(model.file.begin(), model.file.begin() + static_cast<std::ptrdiff_t>(model.size));
            copied.size = model.size;
            CheckWhole(copy, copied);
            cmd.KillSound(copy);
            break;
        }
        case 11: {
            const std::string path = ScratchPath("convert.wav");
            WriteWholeFile(path, in.Bytes(static_cast<std::size_t>(U16(in) % 8192)));
            const std::uintptr_t other = cmd.LoadSound(path.c_str());
            if (other == 0) break;
            // Only sounds that render to a few seconds at 44,100 Hz are converted.
            const double rate = orv::services::sound::SoundFromHandle(other)->sampleRate;
            const double rendered = cmd.GetSoundSampleCount(other) * (44100.0 / rate);
            if (rendered <= 400000 && cmd.EditSoundConvert(other) == 1) {
                const std::int32_t frames = cmd.GetSoundSampleCount(other);
                std::vector<std::uint8_t> back(static_cast<std::size_t>(frames) * 4 + 4);
                ORV_FUZZ_CHECK(cmd.ReadEditSoundSamplesToPtr(other, back.data(), 0,
                                                             static_cast<std::int32_t>(back.size())) == frames * 4,
                               "a converted sound reads whole");
            }
            cmd.KillSound(other);
            break;
        }
    }
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    Setup();
    InputReader in(data, size);
    const orv::client::CommandCells& cmd = Commands();
    const std::int32_t ms = in.Byte() * 10 % 1000;
    const std::uintptr_t sound = cmd.MakeEditSound(ms);
    ORV_FUZZ_CHECK(sound != 0, "an editable sound is made");
    Model model;
    model.Resize(static_cast<std::size_t>(ms) * 441 / 10 * 4);
    for (int ops = 0; ops < 64 && !in.Empty(); ++ops) RunOperation(in.Byte(), in, sound, model);
    CheckWhole(sound, model);
    cmd.KillSound(sound);
    ORV_FUZZ_CHECK(Setup().input.device == nullptr, "killing the sound ends its recording");
    return 0;
}
