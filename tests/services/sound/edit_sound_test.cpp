// Editable sounds: made empty or converted from ordinary sounds, their samples read and written one
// by one or in blocks through their own WAV file in the instance folder, and their length changed.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock/engine_clock.h"
#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

class EditSound : public EditSoundTest {
 protected:
    // A 22,050 Hz mono sound whose frame i holds MonoSample(i).
    std::uintptr_t Mono22k(std::int64_t frames) {
        WavHeader header;
        header.channels = 1;
        header.rate = 22050;
        std::vector<std::int16_t> samples;
        for (std::int64_t i = 0; i < frames; ++i) samples.push_back(MonoSample(i));
        return Load("mono.wav", MakeWav(header, Pcm16(samples)));
    }
    static std::int16_t MonoSample(std::int64_t i) { return static_cast<std::int16_t>(1000 + 10 * (i % 3000)); }

    // A per-sound callback that makes every rendered block take 2 ms on the test clock, so that a
    // conversion step with a budget of less than that renders exactly one block, however fast or
    // slow the machine is.
    static void SlowBlock(std::int16_t*, std::int32_t, std::int32_t) { platform::clock::AdvanceTestClock(2); }

    // The engine clock is the test clock while it lives: it moves only as the test says.
    struct OnTestClock {
        OnTestClock() { platform::clock::UseTestClock(1000); }
        ~OnTestClock() { platform::clock::UseRealClock(); }
        OnTestClock(const OnTestClock&) = delete;
        OnTestClock& operator=(const OnTestClock&) = delete;
    };

    // While it lives, this process's writes past 64 MB of a file fail (the signal that would end
    // the process is ignored): a size that slipped through a refusal writes a little and stops
    // instead of filling the disk.
    struct SmallFilesOnly {
        SmallFilesOnly() {
            getrlimit(RLIMIT_FSIZE, &before);
            rlimit limit = before;
            limit.rlim_cur = std::min<rlim_t>(before.rlim_max, 64u << 20);
            setrlimit(RLIMIT_FSIZE, &limit);
            signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        }
        ~SmallFilesOnly() {
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, signalBefore);
        }
        SmallFilesOnly(const SmallFilesOnly&) = delete;
        SmallFilesOnly& operator=(const SmallFilesOnly&) = delete;
        rlimit before{};
        void (*signalBefore)(int) = nullptr;
    };
};

// The first sizes whose file (the 44-byte header and the data) would reach 2 GB.
constexpr std::int32_t kFirstRefusedFrames = (0x7FFFFFFF - 44) / 4 + 1;
constexpr std::int32_t kFirstRefusedMs = 12173944;  // 536,870,930 frames; one ms less fits

TEST_F(EditSound, MakeEditSoundGivesSilenceOfTheLengthAskedInAFileOfItsOwn) {
    const std::uintptr_t s = cmd.MakeEditSound(1000);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 44100);
    EXPECT_EQ(cmd.GetSoundLength(s), 1000);
    EXPECT_EQ(Record(s).dataBytes, 176400u);
    const std::string path = Record(s).tempPath;
    EXPECT_NE(path.find("/app/wav/"), std::string::npos) << path;
    EXPECT_EQ(DiskData(s), std::string(176400, '\0'));
    EXPECT_EQ(cmd.GetEditSoundSample(s, 44099, 1), 0);
    EXPECT_EQ(cmd.GetEditSoundConvertingPercent(s), 1.0f);
    // 44.1 frames a millisecond, truncated; no length is an empty sound.
    for (const auto& [ms, frames] : std::vector<std::pair<int, int>>{{1, 44}, {10, 441}, {0, 0}, {-5, 0}}) {
        const std::uintptr_t other = cmd.MakeEditSound(ms);
        ASSERT_NE(other, 0u) << ms;
        EXPECT_EQ(cmd.GetSoundSampleCount(other), frames) << ms;
        cmd.KillSound(other);
    }
    cmd.KillSound(s);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(EditSound, SamplesAreWrittenClampedAndReadBackAtTheirFramesAndChannels) {
    const std::uintptr_t s = cmd.MakeEditSound(1);  // 44 frames
    struct Case {
        int frame, channel, value, stored;
    };
    const Case cases[] = {
        {0, 0, 1234, 1234}, {0, 1, -4321, -4321}, {5, 1, 40000, 32767}, {6, 0, -40000, -32768}, {43, 1, 7, 7},
    };
    for (const Case& c : cases) cmd.SetEditSoundSample(s, c.frame, c.channel, c.value);
    const std::string data = DiskData(s);
    for (const Case& c : cases) {
        EXPECT_EQ(SampleAt(data, c.frame * 4 + c.channel * 2), c.stored) << c.frame << "/" << c.channel;
        EXPECT_EQ(cmd.GetEditSoundSample(s, c.frame, c.channel), c.stored) << c.frame << "/" << c.channel;
    }
    EXPECT_EQ(SampleAt(data, 5 * 4), 0);  // the left sample of frame 5 is untouched
    // At or past the end, or before the start: nothing written, 0 read.
    cmd.SetEditSoundSample(s, 44, 0, 99);
    cmd.SetEditSoundSample(s, -1, 1, 99);
    cmd.SetEditSoundSample(s, 0, -1, 99);
    EXPECT_EQ(DiskData(s), data);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 44, 0), 0);
    EXPECT_EQ(cmd.GetEditSoundSample(s, -1, 1), 0);

    // The sound plays from the same file: the mixer hears the samples as written, also those
    // written after the stream last read (and sought) there.
    cmd.SetEditSoundSample(s, 1, 0, 555);
    EXPECT_EQ(SampleAt(DiskData(s), 4), 555);
    cmd.StartSound(s);
    cmd.HandleSound();
    ASSERT_GE(BlockCount(), 1u);
    EXPECT_EQ(Sample(0, 0), 1234);
    EXPECT_EQ(Sample(0, 2), 555);
    EXPECT_EQ(Sample(0, 11), 32767);
    cmd.KillSound(s);
}

TEST_F(EditSound, BlockCopiesMoveWholeSamplesWithinTheSound) {
    const std::uintptr_t s = cmd.MakeEditSound(1);  // 176 data bytes
    const std::vector<std::uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // A count of 7 writes 6 bytes.
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, const_cast<std::uint8_t*>(source.data()), 8, 7), 6);
    std::string data = DiskData(s);
    EXPECT_EQ(data.substr(6, 10), Bytes({0, 0, 1, 2, 3, 4, 5, 6, 0, 0}));
    // Limited to the sound's end; nothing at or past it, nor for no memory or a negative count.
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, const_cast<std::uint8_t*>(source.data()), 172, 10), 4);
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, const_cast<std::uint8_t*>(source.data()), 176, 2), 0);
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, nullptr, 0, 2), 0);
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, const_cast<std::uint8_t*>(source.data()), 0, -2), 0);
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(s, const_cast<std::uint8_t*>(source.data()), -2, 2), 0);
    // Writes one by one and in blocks meet in the same file.
    cmd.SetEditSoundSample(s, 3, 1, -2);
    std::vector<std::uint8_t> back(16, 0xEE);
    EXPECT_EQ(cmd.ReadEditSoundSamplesToPtr(s, back.data(), 8, 7), 6);
    EXPECT_EQ(back, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                               0xEE}));
    EXPECT_EQ(cmd.ReadEditSoundSamplesToPtr(s, back.data(), 12, 4), 4);
    EXPECT_EQ(back[2], 0xFE);
    EXPECT_EQ(back[3], 0xFF);
    EXPECT_EQ(cmd.ReadEditSoundSamplesToPtr(s, back.data(), 170, 100), 6);
    EXPECT_EQ(back[2], 1);  // the tail written above
    EXPECT_EQ(cmd.ReadEditSoundSamplesToPtr(s, back.data(), 176, 2), 0);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 2, 0), 0x0201);
    cmd.KillSound(s);
}

TEST_F(EditSound, ResizingAppendsSilenceAndShrinkingKeepsTheFile) {
    const std::uintptr_t s = cmd.MakeEditSound(0);
    cmd.SetEditSoundSampleCount(s, 10);
    for (int f = 0; f < 10; ++f) cmd.SetEditSoundSample(s, f, 0, 100 + f);
    cmd.SetEditSoundSampleCount(s, 20);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 20);
    std::string data = DiskData(s);
    ASSERT_EQ(data.size(), 80u);
    EXPECT_EQ(SampleAt(data, 9 * 4), 109);
    EXPECT_EQ(data.substr(40), std::string(40, '\0'));
    // Shrinking keeps the bytes in the file, but the sound ends after 10 frames.
    cmd.SetEditSoundSample(s, 15, 0, 77);
    cmd.SetEditSoundSampleCount(s, 10);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 10);
    EXPECT_EQ(SampleAt(DiskData(s), 15 * 4), 77);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 15, 0), 0);
    // Growing again appends silence over what lay behind the end.
    cmd.SetEditSoundLength(s, 1);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 44);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 15, 0), 0);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 9, 0), 109);
    cmd.SetEditSoundSampleCount(s, -3);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 0);
    cmd.KillSound(s);
}

TEST_F(EditSound, SizesWhoseFileWouldReachTwoGigabytesAreRefusedWithTheSoundAndFileUntouched) {
    const SmallFilesOnly guard;
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* what;
        std::function<void(std::uintptr_t)> size;
    };
    const Case cases[] = {
        {"sample count 2^30", [&](std::uintptr_t s) { cmd.SetEditSoundSampleCount(s, 1 << 30); }},
        {"sample count 2^31 - 1", [&](std::uintptr_t s) { cmd.SetEditSoundSampleCount(s, kMax); }},
        {"sample count of a 2 GB file", [&](std::uintptr_t s) { cmd.SetEditSoundSampleCount(s, kFirstRefusedFrames); }},
        {"length 2^31 - 1 ms", [&](std::uintptr_t s) { cmd.SetEditSoundLength(s, kMax); }},
        {"length of a 2 GB file", [&](std::uintptr_t s) { cmd.SetEditSoundLength(s, kFirstRefusedMs); }},
    };
    for (const Case& c : cases) {
        const std::uintptr_t s = cmd.MakeEditSound(1);  // 44 frames
        cmd.SetEditSoundSample(s, 43, 1, 1234);
        cmd.GetEditSoundSample(s, 40, 0);  // both cursors stand inside the sound
        const std::string before = DiskFile(s);
        ASSERT_EQ(before.size(), 44u + 44u * 4) << c.what;
        c.size(s);
        EXPECT_EQ(DiskFile(s), before) << c.what;
        EXPECT_EQ(cmd.GetSoundSampleCount(s), 44) << c.what;
        EXPECT_EQ(cmd.GetEditSoundSample(s, 43, 1), 1234) << c.what;
        // The sound stays editable as it was.
        cmd.SetEditSoundSample(s, 0, 0, 9);
        EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 9) << c.what;
        cmd.KillSound(s);
    }
    // Making such a sound gives none and leaves no file behind.
    const std::uintptr_t probe = cmd.MakeEditSound(0);
    const std::filesystem::path folder = std::filesystem::path(Record(probe).tempPath).parent_path();
    const auto files = [&] {
        return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    };
    const auto filesBefore = files();
    for (const std::int32_t ms : {kMax, kFirstRefusedMs}) {
        EXPECT_EQ(cmd.MakeEditSound(ms), 0u) << ms;
        EXPECT_EQ(files(), filesBefore) << ms;
    }
    cmd.KillSound(probe);
}

TEST_F(EditSound, ASoundThatWouldRenderToTwoGigabytesIsNeitherConvertedNorSaved) {
    const SmallFilesOnly guard;
    // 100 frames at 22,050 Hz played this slowly last 800,000,000 output frames: 3.2 GB of data.
    const std::uintptr_t s = Mono22k(100);
    cmd.SetSoundSpeed(s, 2.5e-7f);
    ASSERT_EQ(cmd.EditSoundConvertPassive(s, 0.001f), 0);
    EXPECT_EQ(cmd.IsEditSoundConverting(s), 0);
    EXPECT_EQ(cmd.EditSoundConvert(s), 0);
    EXPECT_EQ(Record(s).flags & sound::kSoundBroken, 0u);  // refused, not broken
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 100);
    const std::string path = PathOf("slow.wav");
    EXPECT_EQ(cmd.SaveSoundWav(s, path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // At its own speed it converts.
    cmd.SetSoundSpeed(s, 1.0f);
    EXPECT_EQ(cmd.EditSoundConvert(s), 1);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 200);
    cmd.KillSound(s);
}

TEST_F(EditSound, ConvertingRendersTheSoundWithItsSettingsIntoAnEditableSoundInPlace) {
    const std::uintptr_t s = Mono22k(2000);
    cmd.SetSoundVolume(s, 0.5f, 0);
    cmd.SetSoundPlayMode(s, 1);
    EXPECT_EQ(cmd.GetEditSoundConvertingPercent(s), 0.0f);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0);  // not editable yet
    ASSERT_EQ(cmd.EditSoundConvert(s), 1);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 4000);
    EXPECT_EQ(Record(s).sampleRate, 44100u);
    EXPECT_EQ(Record(s).channels, 2u);
    // The samples are halved and each source frame is held for two output frames, on both sides;
    // the frame converted at the end is not counted, and the render pads its place with silence.
    for (int f : {0, 1, 2, 3, 1999, 3998, 3999}) {
        const int expected = f < 3999 ? MonoSample(f / 2) / 2 : 0;
        EXPECT_EQ(cmd.GetEditSoundSample(s, f, 0), expected) << f;
        EXPECT_EQ(cmd.GetEditSoundSample(s, f, 1), expected) << f;
    }
    // The settings are back to their defaults; the sound streams from its own file.
    EXPECT_EQ(cmd.GetSoundVolume(s, 1), 1.0f);
    EXPECT_EQ(cmd.GetSoundPlayMode(s), 0);
    EXPECT_NE(Record(s).flags & sound::kSoundStreamed, 0u);
    EXPECT_NE(Record(s).tempPath.find("/app/wav/"), std::string::npos);
    EXPECT_EQ(cmd.EditSoundConvert(s), 1);  // already editable
    cmd.SetEditSoundSample(s, 0, 0, -9);
    cmd.StartSound(s);
    cmd.HandleSound();
    ASSERT_GE(BlockCount(), 1u);
    EXPECT_EQ(Sample(0, 0), -9);  // edits are heard: playback reads the file, not a copy
    cmd.KillSound(s);
}

TEST_F(EditSound, APassiveConversionRunsInStepsAndCanBeAborted) {
    const OnTestClock clock;
    const std::uintptr_t s = Mono22k(5000);  // 10,000 output frames: 20 blocks
    cmd.SetSoundCallback(s, reinterpret_cast<void*>(&SlowBlock));
    int steps = 0;
    while (cmd.EditSoundConvertPassive(s, 0.001f) == 1) {
        ++steps;
        EXPECT_EQ(cmd.IsEditSoundConverting(s), 1);
        const float percent = cmd.GetEditSoundConvertingPercent(s);
        EXPECT_GT(percent, 0.0f);
        EXPECT_LT(percent, 1.0f);
        EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0);  // busy: neither editable nor playing
        EXPECT_EQ(cmd.ContinueSaveSound(s, 0.0f), 0);   // the conversion's render is its own
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(steps, 19);  // the step that renders the 20th block ends the conversion
    EXPECT_EQ(cmd.IsEditSoundConverting(s), 0);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 10000);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 9998, 1), MonoSample(4999));
    EXPECT_EQ(cmd.GetEditSoundSample(s, 9999, 1), 0);    // not counted at the end: silence
    EXPECT_EQ(cmd.GetSoundCallback(s), 0u);              // the settings went back to their defaults
    EXPECT_EQ(cmd.EditSoundConvertPassive(s, 1.0f), 1);  // editable

    // An aborted conversion leaves an ordinary sound and no file behind.
    const std::uintptr_t other = Mono22k(5000);
    cmd.SetSoundCallback(other, reinterpret_cast<void*>(&SlowBlock));
    ASSERT_EQ(cmd.EditSoundConvertPassive(other, 0.001f), 1);
    const std::string rendering = Record(other).conversionPath;
    EXPECT_TRUE(std::filesystem::exists(rendering));
    cmd.AbortEditSoundConverting(other);
    EXPECT_FALSE(std::filesystem::exists(rendering));
    EXPECT_EQ(cmd.IsEditSoundConverting(other), 0);
    EXPECT_EQ(cmd.GetSoundSampleCount(other), 5000);
    EXPECT_EQ(cmd.GetSoundSamplePos(other), 0);
    EXPECT_EQ(cmd.GetEditSoundConvertingPercent(other), 0.0f);
    // Killing a sound in the middle of its conversion deletes the render too.
    ASSERT_EQ(cmd.EditSoundConvertPassive(other, 0.001f), 1);
    const std::string second = Record(other).conversionPath;
    cmd.KillSound(other);
    EXPECT_FALSE(std::filesystem::exists(second));
    cmd.KillSound(s);
}

TEST_F(EditSound, AConversionThatCannotRenderLeavesTheSoundBroken) {
    const std::uintptr_t s = Mono22k(100);
    cmd.SetSoundSpeed(s, 0.0f);  // a paused source has no end to render to
    EXPECT_EQ(cmd.EditSoundConvert(s), 0);
    EXPECT_NE(Record(s).flags & sound::kSoundBroken, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 0);
    EXPECT_EQ(cmd.EditSoundConvert(s), 0);
    EXPECT_EQ(cmd.EditSoundConvertPassive(s, 0.0f), 0);
    EXPECT_EQ(cmd.CopySound(s), 0u);
    // The passive form refuses such a sound without breaking it.
    const std::uintptr_t t = Mono22k(100);
    cmd.SetSoundSpeed(t, 0.0f);
    EXPECT_EQ(cmd.EditSoundConvertPassive(t, 0.0f), 0);
    EXPECT_EQ(Record(t).flags & sound::kSoundBroken, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(t), 100);
    cmd.KillSound(s);
    cmd.KillSound(t);
}

TEST_F(EditSound, ACopyHoldsTheSamplesAndLengthAsTheyAreNow) {
    const std::uintptr_t s = cmd.MakeEditSound(0);
    cmd.SetEditSoundSampleCount(s, 30);
    cmd.SetEditSoundSample(s, 29, 1, 321);
    cmd.SetSoundPan(s, -0.25f);
    const std::uintptr_t copy = cmd.CopySound(s);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(copy), 30);
    EXPECT_EQ(cmd.GetEditSoundSample(copy, 29, 1), 321);
    EXPECT_EQ(cmd.GetSoundPan(copy), -0.25f);
    EXPECT_NE(Record(copy).tempPath, Record(s).tempPath);
    // Each edits its own file.
    cmd.SetEditSoundSample(copy, 0, 0, 5);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0);
    const std::string copyPath = Record(copy).tempPath;
    cmd.KillSound(s);
    EXPECT_EQ(cmd.GetEditSoundSample(copy, 0, 0), 5);
    cmd.KillSound(copy);
    EXPECT_FALSE(std::filesystem::exists(copyPath));
}

TEST_F(EditSound, OrdinaryAndBusySoundsIgnoreTheEditCommands) {
    const std::uintptr_t plain = Mono22k(10);
    std::vector<std::uint8_t> bytes(8, 1);
    cmd.SetEditSoundSample(plain, 0, 0, 5);
    cmd.SetEditSoundSampleCount(plain, 50);
    EXPECT_EQ(cmd.GetSoundSampleCount(plain), 10);
    EXPECT_EQ(cmd.WriteEditSoundSamplesFromPtr(plain, bytes.data(), 0, 8), 0);
    EXPECT_EQ(cmd.ReadEditSoundSamplesToPtr(plain, bytes.data(), 0, 8), 0);
    EXPECT_EQ(cmd.StartSoundRecord(plain), 0);
    const std::uintptr_t s = cmd.MakeEditSound(1);
    ASSERT_EQ(cmd.SaveSoundWavPassive(s, PathOf("saving.wav").c_str()), 1);
    cmd.SetEditSoundSample(s, 0, 0, 5);
    cmd.SetEditSoundSampleCount(s, 100);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0);
    EXPECT_EQ(cmd.StartSoundRecord(s), 0);
    cmd.AbortSoundSaving(s);
    EXPECT_EQ(cmd.GetSoundSampleCount(s), 44);
    EXPECT_EQ(cmd.GetEditSoundSample(s, 0, 0), 0);
    cmd.KillSound(s);
    cmd.KillSound(plain);
}

}  // namespace
}  // namespace orv::test
