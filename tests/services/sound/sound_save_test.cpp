// Saving sounds: rendered through the mixer's pipeline into 44,100 Hz 16-bit stereo WAV and Ogg
// Vorbis files, blocking or in steps, with the sound busy meanwhile.

#include <cstdint>
#include <string>

#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

class SoundSave : public SoundTest {
 protected:
    // The WAV file's data as (left, right) samples, after checking its header.
    std::vector<std::int16_t> SavedWav(const std::string& name, std::uint32_t frames) {
        const std::string bytes = ReadDisk(PathOf(name));
        WavHeader header;
        header.dataSize = frames * 4;
        EXPECT_EQ(bytes.substr(0, 44), MakeWav(header, ""));
        EXPECT_EQ(bytes.size(), 44u + frames * 4);
        std::vector<std::int16_t> samples;
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) | (bytes[i + 1] << 8)));
        return samples;
    }
    std::uintptr_t Mono22k(std::int64_t frames) {
        WavHeader header;
        header.channels = 1;
        header.rate = 22050;
        std::vector<std::int16_t> samples;
        for (std::int64_t i = 0; i < frames; ++i) samples.push_back(static_cast<std::int16_t>(i % 3000));
        return Load("mono.wav", MakeWav(header, Pcm16(samples)));
    }
};

TEST_F(SoundSave, AWavSaveRendersTheSoundAsItWouldPlay) {
    const std::uintptr_t s = Mono22k(22050);
    ASSERT_EQ(cmd.SaveSoundWav(s, PathOf("out.wav").c_str()), 1);
    const std::vector<std::int16_t> plain = SavedWav("out.wav", 44100);
    ASSERT_EQ(plain.size(), 88200u);
    for (std::size_t i = 0; i < 44100; i += 997) {
        ASSERT_EQ(plain[2 * i], static_cast<std::int16_t>((i / 2) % 3000)) << i;
        ASSERT_EQ(plain[2 * i + 1], plain[2 * i]) << i;
    }
    EXPECT_EQ(plain[2 * 44098], 22049 % 3000);  // the last source frame, once: the end is reached on it
    EXPECT_EQ(plain[2 * 44099], 0);             // the frame converted there is not counted: silence

    // Speed 2 halves the frames; the sound's gains and pan and the master settings apply.
    cmd.SetSoundSpeed(s, 2.0f);
    cmd.SetSoundVolume(s, 0.5f, 2);
    cmd.SetMasterSoundVolume(2.0f, 1);
    ASSERT_EQ(cmd.SaveSoundWav(s, PathOf("fast.wav").c_str()), 1);
    const std::vector<std::int16_t> fast = SavedWav("fast.wav", 22050);
    EXPECT_EQ(fast[2 * 101], 2 * 101);
    EXPECT_EQ(fast[2 * 101 + 1], 101 / 2);
    cmd.KillSound(s);
}

TEST_F(SoundSave, AResampledSaveHoldsEveryFrameUpToTheEndWhoseFrameIsNotCountedButSilence) {
    // Output frame j takes source frame j x step (speed x rate / 44,100); the frame converted when
    // the end is reached is not counted, so the save pads the file's last frame with silence.
    struct Case {
        const char* what;
        std::uint32_t rate;
        std::uint16_t channels;
        float speed;
        std::int64_t frames;  // in the source
        double step;
        std::uint32_t saved;  // frames in the file: frames / step
    };
    const Case cases[] = {
        {"22,050 Hz mono", 22050, 1, 1.0f, 1000, 0.5, 2000},
        {"22,050 Hz mono at speed 2", 22050, 1, 2.0f, 1000, 1.0, 1000},
        {"44,100 Hz stereo at speed 2", 44100, 2, 2.0f, 1000, 2.0, 500},
        {"the end alone in a block of its own", 44100, 1, 2.0f, 1026, 2.0, 513},
    };
    // Source frame i: left 1 + i % 3000, right its negation (mono: the left only).
    const auto value = [](std::int64_t i) { return static_cast<std::int16_t>(1 + i % 3000); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavHeader header;
        header.channels = c.channels;
        header.rate = c.rate;
        std::vector<std::int16_t> samples;
        for (std::int64_t i = 0; i < c.frames; ++i) {
            samples.push_back(value(i));
            if (c.channels == 2) samples.push_back(static_cast<std::int16_t>(-value(i)));
        }
        const std::uintptr_t s = Load("source.wav", MakeWav(header, Pcm16(samples)));
        cmd.SetSoundSpeed(s, c.speed);
        ASSERT_EQ(cmd.SaveSoundWav(s, PathOf("saved.wav").c_str()), 1);
        const std::vector<std::int16_t> saved = SavedWav("saved.wav", c.saved);
        ASSERT_EQ(saved.size(), 2u * c.saved);
        for (std::uint32_t j = 0; j + 1 < c.saved; ++j) {
            const auto source = static_cast<std::int64_t>(j * c.step);
            const std::int16_t right = c.channels == 2 ? static_cast<std::int16_t>(-value(source)) : value(source);
            ASSERT_EQ(saved[2 * j], value(source)) << "frame " << j;
            ASSERT_EQ(saved[2 * j + 1], right) << "frame " << j;
        }
        EXPECT_EQ(saved[2 * (c.saved - 1)], 0);
        EXPECT_EQ(saved[2 * (c.saved - 1) + 1], 0);
        cmd.KillSound(s);
    }
}

TEST_F(SoundSave, APassiveSaveRunsInStepsWithTheSoundBusy) {
    const std::uintptr_t s = Mono22k(22050);
    cmd.SetSoundPan(s, 0.5f);
    cmd.SetSoundPlayMode(s, 1);
    cmd.StartSound(s);
    EXPECT_EQ(cmd.GetSoundSavingPercent(s), 1.0f);
    ASSERT_EQ(cmd.SaveSoundWavPassive(s, PathOf("passive.wav").c_str()), 1);
    EXPECT_EQ(cmd.IsSoundSaving(s), 1);
    EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
    EXPECT_EQ(cmd.GetSoundSavingPercent(s), 0.0f);
    // Busy: getters read 0, setters do nothing, a second save does not start.
    EXPECT_EQ(cmd.GetSoundPan(s), 0.0f);
    cmd.SetSoundPan(s, -1.0f);
    EXPECT_EQ(cmd.GetSoundLength(s), 0);
    EXPECT_EQ(cmd.SaveSoundWavPassive(s, PathOf("again.wav").c_str()), 0);
    EXPECT_EQ(cmd.SaveSoundWav(s, PathOf("again.wav").c_str()), 0);
    cmd.StartSound(s);
    EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
    // A budget of 0 finishes in one call.
    EXPECT_EQ(cmd.ContinueSaveSound(s, 0.0f), 0);
    EXPECT_EQ(cmd.IsSoundSaving(s), 0);
    EXPECT_EQ(cmd.ContinueSaveSound(s, 5.0f), 0);  // no save runs
    EXPECT_EQ(cmd.GetSoundPan(s), 0.5f);           // the setter had no effect
    EXPECT_EQ(cmd.GetSoundPlayMode(s), 0);         // a WAV save leaves the sound not looping
    EXPECT_EQ(SavedWav("passive.wav", 44100).size(), 88200u);
    cmd.KillSound(s);
}

TEST_F(SoundSave, AnOggSaveWritesTheSoundOnceAndKeepsItsLoopMode) {
    const std::uintptr_t s = Mono22k(4410);
    cmd.SetSoundPlayMode(s, 1);
    ASSERT_EQ(cmd.SaveSoundOggPassive(s, PathOf("steps.ogg").c_str(), 15), 1);
    while (cmd.ContinueSaveSound(s, 0.001f) != 0) {
    }
    EXPECT_EQ(cmd.GetSoundPlayMode(s), 1);
    const std::uintptr_t back = cmd.LoadSound(PathOf("steps.ogg").c_str());
    ASSERT_NE(back, 0u);
    EXPECT_EQ(cmd.GetSoundSampleCount(back), 8819);  // 8,820 at 44,100 Hz less the frame not counted at the end
    cmd.KillSound(back);
    cmd.KillSound(s);
}

TEST_F(SoundSave, AnAbortedSaveKeepsWhatWasWrittenAndFreesTheSound) {
    const std::uintptr_t s = Mono22k(22050);
    ASSERT_EQ(cmd.SaveSoundWavPassive(s, PathOf("aborted.wav").c_str()), 1);
    cmd.AbortSoundSaving(s);
    EXPECT_EQ(cmd.IsSoundSaving(s), 0);
    EXPECT_EQ(ReadDisk(PathOf("aborted.wav")).size(), 44u);  // the header announces 44,100 frames
    ASSERT_EQ(cmd.SaveSoundOggPassive(s, PathOf("aborted.ogg").c_str(), 3), 1);
    cmd.KillSound(s);  // ends the save, then the sound
    EXPECT_EQ(ReadDisk(PathOf("aborted.ogg")).substr(0, 4), "OggS");
}

TEST_F(SoundSave, ASaveThatCannotStartIsRefusedAndLeavesTheSoundAsItWas) {
    const std::uintptr_t s = Mono22k(1000);
    cmd.SetSoundSamplePos(s, 10);
    cmd.SetSoundSpeed(s, 0.0f);  // a paused source never reaches its end
    EXPECT_EQ(cmd.SaveSoundWav(s, PathOf("paused.wav").c_str()), 0);
    EXPECT_EQ(cmd.SaveSoundOgg(s, PathOf("paused.ogg").c_str(), 5), 0);
    EXPECT_EQ(cmd.SaveSoundWavPassive(s, PathOf("paused.wav").c_str()), 0);
    EXPECT_EQ(cmd.SaveSoundOggPassive(s, PathOf("paused.ogg").c_str(), 5), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("paused.wav")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("paused.ogg")));
    EXPECT_EQ(cmd.IsSoundSaving(s), 0);
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 10);
    cmd.SetSoundSpeed(s, 1.0f);
    const std::string noFolder = PathOf("no/such/folder/x.wav");
    EXPECT_EQ(cmd.SaveSoundWav(s, noFolder.c_str()), 0);
    EXPECT_EQ(cmd.SaveSoundOgg(s, noFolder.c_str(), 5), 0);
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 10);
    cmd.KillSound(s);
}

TEST_F(SoundSave, OggSavesTakeSerialNumbersOfTheirOwnAndLeaveTheProgramsRandomNumbersAlone) {
    const std::uintptr_t s = Mono22k(500);
    cmd.SetRandSeed(1234);
    const std::int32_t expected[3] = {cmd.Rand(0, 1000000), cmd.Rand(0, 1000000), cmd.Rand(0, 1000000)};
    cmd.SetRandSeed(1234);
    ASSERT_EQ(cmd.SaveSoundOgg(s, PathOf("a.ogg").c_str(), 1), 1);
    ASSERT_EQ(cmd.SaveSoundOgg(s, PathOf("b.ogg").c_str(), 1), 1);
    for (const std::int32_t value : expected) EXPECT_EQ(cmd.Rand(0, 1000000), value);
    // Two saves in the same moment still get streams of different serial numbers.
    const std::string a = ReadDisk(PathOf("a.ogg"));
    const std::string b = ReadDisk(PathOf("b.ogg"));
    ASSERT_GT(a.size(), 18u);
    ASSERT_GT(b.size(), 18u);
    EXPECT_NE(a.substr(14, 4), b.substr(14, 4));
    EXPECT_NE(a.find("ENCODER=Orrivane - "), std::string::npos);
    cmd.KillSound(s);
}

}  // namespace
}  // namespace orv::test
