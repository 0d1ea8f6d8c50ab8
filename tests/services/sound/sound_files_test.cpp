// Loading sound files: the WAV header's checks, the streaming threshold, data shorter than its
// header says, and Ogg Vorbis files made by the engine's own saver.

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "services/sound/files/ogg_encoder.h"
#include "tests/services/sound/sound_test_support.h"
#include "tests/support/system/hostile_paths.h"

namespace orv::test {
namespace {

using SoundFiles = SoundTest;

// The files this process has open. The Vorbis file layer opens an Ogg file with stdio, past the
// engine's file layer, and LeakSanitizer never reports a stream left open (the C library keeps
// every open stream in a list): only this count shows one.
std::size_t OpenFileCount() {
    const std::filesystem::directory_iterator files("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(files), end(files)));
}

TEST_F(SoundFiles, WavHeadersThatDoNotDescribePlayablePcmAreRefused) {
    const std::string pcm = StereoPcm16(
        100, [](std::int64_t) { return 1; }, [](std::int64_t) { return 2; });
    struct Case {
        const char* what;
        WavHeader header;
    };
    auto with = [](auto change) {
        WavHeader header;
        change(header);
        return header;
    };
    const Case cases[] = {
        {"not RIFF", with([](WavHeader& s) { s.riff = "RIFX"; })},
        {"not WAVE", with([](WavHeader& s) { s.wave = "AVI "; })},
        {"no fmt chunk first", with([](WavHeader& s) { s.fmt = "fact"; })},
        {"an 18-byte fmt chunk", with([](WavHeader& s) { s.fmtSize = 18; })},
        {"a LIST chunk before the data", with([](WavHeader& s) { s.extraChunk = std::string("LIST\4\0\0\0INFO"); })},
        {"float samples", with([](WavHeader& s) { s.formatTag = 3; })},
        {"no data chunk", with([](WavHeader& s) { s.dataId = "date"; })},
        {"no channels", with([](WavHeader& s) { s.channels = 0; })},
        {"a rate of 0", with([](WavHeader& s) { s.rate = 0; })},
        {"24-bit samples", with([](WavHeader& s) { s.bits = 24; })},
        {"4-bit samples", with([](WavHeader& s) { s.bits = 4; })},
        {"32-bit samples", with([](WavHeader& s) { s.bits = 32; })},
        {"no data bytes", with([](WavHeader& s) { s.dataSize = 0; })},
        {"data shorter than one frame", with([](WavHeader& s) { s.dataSize = 3; })},
        {"frames larger than the staging block", with([](WavHeader& s) { s.channels = 513; })},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load("refused.wav", MakeWav(c.header, pcm)), 0u) << c.what;
    }
    EXPECT_EQ(Load("short.wav", MakeWav({}, pcm).substr(0, 43)), 0u) << "shorter than a header";
    EXPECT_EQ(Load("sound.mp3", MakeWav({}, pcm)), 0u) << "an extension of another kind";
    EXPECT_EQ(sound::Output().soundList.first, nullptr);  // nothing left behind
    // The same file under an extension of any case loads.
    const std::uintptr_t s = Load("sound.WaV", MakeWav({}, pcm));
    EXPECT_NE(s, 0u);
    cmd.KillSound(s);
}

TEST_F(SoundFiles, DataBeyondTheThresholdIsReadFromTheFileWhilePlaying) {
    for (const std::uint32_t bytes : {102400u, 102401u}) {
        SCOPED_TRACE(bytes);
        WavHeader header;
        header.channels = 1;
        header.bits = 8;
        std::string pcm(bytes, '\0');
        for (std::uint32_t i = 0; i < bytes; ++i) pcm[i] = static_cast<char>(i % 251);
        const std::uintptr_t s = Load("threshold.wav", MakeWav(header, pcm));
        ASSERT_NE(s, 0u);
        const sound::SoundObject& record = Record(s);
        const bool streamed = bytes > 102400;
        EXPECT_EQ((record.flags & sound::kSoundStreamed) != 0, streamed);
        EXPECT_EQ(record.streamFile != nullptr, streamed);
        EXPECT_EQ(record.data != nullptr, !streamed);
        EXPECT_EQ(cmd.GetSoundSampleCount(s), static_cast<std::int32_t>(bytes));
        // Both play their bytes; a seek reaches into the file.
        cmd.SetSoundSamplePos(s, 100000);
        cmd.StartSound(s);
        device.blocks.clear();
        cmd.HandleSound();
        ASSERT_FALSE(device.blocks.empty());
        EXPECT_EQ(Sample(0, 0), (100000 % 251) * 257 - 32768);
        cmd.KillSound(s);
    }
}

TEST_F(SoundFiles, AHeaderThatAnnouncesMoreThanTheFileHoldsPlaysWhatIsThere) {
    WavHeader header;
    header.dataSize = 1000000;  // the file has 400 bytes: 100 frames
    const std::uintptr_t s =
        Load("cut.wav", MakeWav(header, StereoPcm16(
                                            100, [](std::int64_t) { return 9; }, [](std::int64_t) { return 9; })));
    ASSERT_NE(s, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 100);
    cmd.KillSound(s);
    header.dataSize = 50000;
    EXPECT_EQ(Load("headeronly.wav", MakeWav(header, "")), 0u);  // nothing there: an empty WAV
}

TEST_F(SoundFiles, AnOggSaveLoadsBackWithTheFramesItRenderedAndItsSound) {
    WavHeader header;
    header.rate = 22050;
    header.channels = 1;
    const std::int64_t frames = 11025;  // half a second
    const std::uintptr_t source =
        Load("tone.wav", MakeWav(header, Pcm16([&] {
                                     std::vector<std::int16_t> samples;
                                     for (std::int64_t i = 0; i < frames; ++i)
                                         samples.push_back(static_cast<std::int16_t>((i % 50) < 25 ? 8000 : -8000));
                                     return samples;
                                 }())));
    ASSERT_NE(source, 0u);
    ASSERT_EQ(cmd.SaveSoundOgg(source, PathOf("tone.ogg").c_str(), 4), 1);
    const std::uintptr_t ogg = cmd.LoadSound(PathOf("tone.ogg").c_str());
    ASSERT_NE(ogg, 0u);
    EXPECT_EQ(Record(ogg).flags & (sound::kSoundOgg | sound::kSoundWav), sound::kSoundOgg);
    // Rendered at 44,100 Hz, less the frame converted at the end, which is not counted (an Ogg
    // save encodes only the frames counted).
    EXPECT_EQ(cmd.GetSoundSampleCount(ogg), 2 * frames - 1);
    EXPECT_EQ(cmd.GetSoundLength(ogg), cmd.GetSoundLength(source) - 1);
    // Decoded, the square wave keeps its level: the loudest sample is near 8000.
    cmd.StartSound(ogg);
    sound::MixSoundOutput(false);
    std::int32_t loudest = 0;
    for (std::int16_t v : AllSamples()) loudest = std::max<std::int32_t>(loudest, v);
    EXPECT_GT(loudest, 6000);
    EXPECT_LT(loudest, 11000);
    // Seeking lands the decoder on the frame asked for.
    cmd.SetSoundSamplePos(ogg, 20000);
    EXPECT_EQ(cmd.GetSoundSamplePos(ogg), 20000);
    const std::uintptr_t copy = cmd.CopySound(ogg);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(copy), 2 * frames - 1);
    cmd.KillSound(copy);
    cmd.KillSound(ogg);
    cmd.KillSound(source);
    EXPECT_EQ(Load("broken.ogg", "OggS but not really"), 0u);
}

// Found by fuzzing: an Ogg stream without samples would stay playing for ever, never ending.
TEST_F(SoundFiles, AnOggStreamWithoutSamplesDoesNotLoad) {
    services::FileObject* file = services::OpenFileForWrite(PathOf("empty.ogg").c_str(), false);
    sound::OggEncoder* encoder = sound::StartOggEncoder(file, 0.5f);
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(sound::EncodeOggFrames(encoder, file, nullptr, 0));
    sound::ReleaseOggEncoder(encoder);
    services::CloseFileObject(file);
    EXPECT_EQ(cmd.LoadSound(PathOf("empty.ogg").c_str()), 0u);
}

// Every Ogg file the engine opens it closes again: with the sound that played, seeked and was
// copied, and when it refuses a file the Vorbis file layer opened or could not open. Nothing is left
// open and no record alive; in the sanitizer build LeakSanitizer checks that no decoder was left
// uncleared.
TEST_F(SoundFiles, OggFilesCloseWithTheirSoundsAndWhenRefused) {
    const std::uintptr_t wav = Load("tone.wav", CountingWav(5000));
    ASSERT_EQ(cmd.SaveSoundOgg(wav, PathOf("tone.ogg").c_str(), 2), 1);
    cmd.KillSound(wav);
    services::FileObject* file = services::OpenFileForWrite(PathOf("empty.ogg").c_str(), false);
    sound::OggEncoder* encoder = sound::StartOggEncoder(file, 0.5f);
    ASSERT_NE(encoder, nullptr);
    EXPECT_TRUE(sound::EncodeOggFrames(encoder, file, nullptr, 0));
    sound::ReleaseOggEncoder(encoder);
    services::CloseFileObject(file);
    File("broken.ogg", "OggS but not really");
    const std::size_t files = OpenFileCount();
    const std::size_t records = LiveRecordCount();

    const std::uintptr_t s = cmd.LoadSound(PathOf("tone.ogg").c_str());
    ASSERT_NE(s, 0u);
    cmd.StartSound(s);
    sound::MixSoundOutput(false);
    cmd.SetSoundSamplePos(s, 3000);
    const std::uintptr_t copy = cmd.CopySound(s);
    ASSERT_NE(copy, 0u);
    EXPECT_GT(OpenFileCount(), files);  // the count sees the decoders' files
    cmd.KillSound(copy);
    cmd.KillSound(s);
    EXPECT_EQ(OpenFileCount(), files);
    EXPECT_EQ(LiveRecordCount(), records);

    for (const char* refused : {"empty.ogg", "broken.ogg", "missing.ogg"}) {
        EXPECT_EQ(cmd.LoadSound(PathOf(refused).c_str()), 0u) << refused;
        EXPECT_EQ(OpenFileCount(), files) << refused;
        EXPECT_EQ(LiveRecordCount(), records) << refused;
    }
}

TEST_F(SoundFiles, WhatIsNoFileDoesNotLoadAsASound) {
    for (const std::string extension : {"wav", "ogg"}) {
        const std::filesystem::path place = folder.path() / extension;
        std::filesystem::create_directories(place);
        for (const HostilePath& hostile : HostileReadPaths(place, "." + extension)) {
            EXPECT_EQ(RunBounded(hostile, [&] { return cmd.LoadSound(hostile.path.c_str()) == 0 ? 0 : 1; }), "exit 0")
                << hostile.what << " " << extension;
        }
    }
}

TEST_F(SoundFiles, AnOggSoundAtHalfSpeedPlaysToItsEnd) {
    WavHeader header;
    header.channels = 1;
    header.rate = 22050;
    header.bits = 8;
    std::string ramp;
    for (int i = 0; i < 600; ++i) ramp.push_back(static_cast<char>(i));
    const std::uintptr_t wav = Load("ramp.wav", MakeWav(header, ramp));
    ASSERT_EQ(cmd.SaveSoundOgg(wav, PathOf("ramp.ogg").c_str(), 0), 1);
    cmd.KillSound(wav);
    const std::uintptr_t s = cmd.LoadSound(PathOf("ramp.ogg").c_str());
    ASSERT_NE(s, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 1199);  // 1,200 rendered less the one not counted at the end
    cmd.SetSoundSpeed(s, 0.5f);
    cmd.SetSoundMono(s, 1);
    cmd.SetSoundSamplePos(s, 0);
    cmd.StartSound(s);
    sound::MixSoundOutput(false);
    EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
    EXPECT_EQ(BlockCount(), 6u);
    cmd.KillSound(s);
}

}  // namespace
}  // namespace orv::test
