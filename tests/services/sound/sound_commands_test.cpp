// The sound commands: play states, positions and times, settings by channel, copies, and what a
// busy sound still answers.

#include <cstdint>
#include <filesystem>

#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

// Checks the sound commands through their own getters, the sound's record and the blocks the mixer
// hands to the test device. Most tests load a ramp whose samples carry their frame number, issue
// commands, then step the mixer with HandleSound and read back which source frame reached the
// output. The device's blocks are shared state: a block has to be completed before the mixer is
// expected to queue another, and each test kills the sounds it loaded.
class SoundCommands : public SoundTest {
 protected:
    // Left holds the frame number modulo 1000 and right its negative, so one output sample tells
    // both the channel and the source frame. Past frame 999 the values repeat, so a check on a
    // later frame is exact only modulo 1000.
    std::uintptr_t Counting(std::int64_t frames, std::uint32_t rate = 44100) {
        WavHeader header;
        header.rate = rate;
        return Load("count.wav", MakeWav(header, StereoPcm16(
                                                     frames, [](std::int64_t i) { return i % 1000; },
                                                     [](std::int64_t i) { return -(i % 1000); })));
    }
};

TEST_F(SoundCommands, LengthAndTimeFollowTheSoundsOwnRate) {
    struct Case {
        std::uint32_t rate;
        std::int64_t frames;
        std::int32_t ms;
    };
    // The last case does not divide evenly: 4001 frames at 8,000 Hz are 500.125 ms, reported as
    // 500. Seeking to 250 ms must then land on frame 2000, which is also 4001 / 2 in whole
    // numbers.
    for (const Case& c : {Case{44100, 22050, 500}, Case{22050, 22050, 1000}, Case{8000, 4001, 500}}) {
        SCOPED_TRACE(c.rate);
        const std::uintptr_t s = Counting(c.frames, c.rate);
        EXPECT_EQ(cmd.GetSoundLength(s), c.ms);
        EXPECT_EQ(cmd.GetSoundSampleCount(s), c.frames);
        cmd.SetSoundTimePos(s, c.ms / 2);
        EXPECT_EQ(cmd.GetSoundSamplePos(s), c.frames / 2);
        EXPECT_EQ(cmd.GetSoundTimePos(s), c.ms / 2);
        cmd.KillSound(s);
    }
}

TEST_F(SoundCommands, PositionsAreClampedToTheSound) {
    const std::uintptr_t s = Counting(22050);
    struct Case {
        // Selects the unit of value: milliseconds when true, frames when false. The expected
        // result is in frames either way.
        bool byTime;
        std::int32_t value;
        std::int32_t frame;
    };
    // The sound lasts 500 ms, so 250 ms is frame 11025. The upper clamp is 22050, the frame count
    // itself and one past the last frame, not 22049.
    const Case cases[] = {{true, -5, 0},  {true, 100000, 22050}, {true, 250, 11025},
                          {false, -1, 0}, {false, 99999, 22050}, {false, 77, 77}};
    for (const Case& c : cases) {
        if (c.byTime)
            cmd.SetSoundTimePos(s, c.value);
        else
            cmd.SetSoundSamplePos(s, c.value);
        EXPECT_EQ(cmd.GetSoundSamplePos(s), c.frame) << (c.byTime ? "time " : "frame ") << c.value;
    }
    // A position at the end stops the sound at the next step.
    cmd.SetSoundSamplePos(s, 22050);
    cmd.StartSound(s);
    cmd.HandleSound();
    // No block at all is queued, not even a silent one, and the sound is rewound to 0 as it stops.
    EXPECT_EQ(BlockCount(), 0u);
    EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 0);
    cmd.KillSound(s);
}

TEST_F(SoundCommands, ASoundShorterThanAMillisecondSeeksToItsStart) {
    const std::uintptr_t s = Counting(30);  // 0.68 ms
    EXPECT_EQ(cmd.GetSoundLength(s), 0);
    // Starts away from 0, so that the first seek has to move the position to pass.
    cmd.SetSoundSamplePos(s, 20);
    for (const std::int32_t ms : {0, 1, 5, -5}) {
        cmd.SetSoundTimePos(s, ms);
        EXPECT_EQ(cmd.GetSoundSamplePos(s), 0) << ms;
    }
    cmd.KillSound(s);
}

TEST_F(SoundCommands, StartPauseAndStopMoveBetweenThePlayStates) {
    const std::uintptr_t s = Counting(44100);
    // Keeps the queue down to a single block, so one HandleSound advances the sound by exactly 512
    // frames.
    cmd.SetMasterSoundBufferScale(0.05f);
    cmd.StartSound(s);
    cmd.StartSound(s);  // already playing: nothing changes
    EXPECT_EQ(cmd.IsSoundPlaying(s), 1);
    cmd.HandleSound();
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 512);
    cmd.PauseSound(s);
    EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
    EXPECT_EQ(cmd.IsSoundPaused(s), 1);
    // Frees the device's only queued block. Without this the next step could add nothing because
    // the queue is full, and the check would not show that the pause is what holds the sound back.
    Complete(1);
    cmd.HandleSound();  // paused: not mixed
    EXPECT_EQ(BlockCount(), 1u);
    cmd.StartSound(s);  // resumes where it was
    EXPECT_EQ(cmd.IsSoundPaused(s), 0);
    cmd.HandleSound();
    ASSERT_EQ(BlockCount(), 2u);
    // The second block opens with the left sample of frame 512, so the pause neither skipped nor
    // repeated a frame.
    EXPECT_EQ(Sample(1, 0), 512);
    cmd.StopSound(s);
    EXPECT_EQ(cmd.IsSoundPlaying(s) + cmd.IsSoundPaused(s), 0);
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 0);
    cmd.KillSound(s);  // a playing sound killed leaves the play list with it
}

TEST_F(SoundCommands, SettingsReadBackByChannelAndKeepTheEffectFlagTrue) {
    const std::uintptr_t s = Counting(100);
    sound::SoundObject& record = Record(s);
    // Channel 1 is the left one, and reading channel 0 gives the left value too. The right volume
    // stays at 1.0.
    cmd.SetSoundVolume(s, 0.5f, 1);
    EXPECT_EQ(cmd.GetSoundVolume(s, 0), 0.5f);
    EXPECT_EQ(cmd.GetSoundVolume(s, 5), 1.0f);  // any channel but 0 and 1 reads the right one
    EXPECT_NE(record.flags & sound::kSoundEffects, 0u);
    cmd.SetSoundVolume(s, 1.0f, 0);
    record.pan = 0.25;               // a value set behind the command's back
    cmd.SetSoundVolume(s, 7.0f, 3);  // no such channel: stores nothing, still recomputes
    // The left volume is 1.0 again, so the pan of 0.25 is the one setting left that needs the
    // effect flag. The flag being set below comes from the recomputation, not from the ignored
    // 7.0.
    EXPECT_EQ(cmd.GetSoundVolume(s, 1), 1.0f);
    EXPECT_NE(record.flags & sound::kSoundEffects, 0u);
    cmd.SetSoundPan(s, 0.0f);
    EXPECT_EQ(record.flags & sound::kSoundEffects, 0u);
    // Out-of-range values are clamped rather than refused: -2 becomes 0 here, a pan of 3 becomes 1
    // and a speed of -1 becomes 0. A play mode other than 1, such as 2, reads back as 0.
    cmd.SetSoundChannelVolume(s, -2.0f, 2);
    EXPECT_EQ(cmd.GetSoundChannelVolume(s, 2), 0.0f);
    EXPECT_EQ(cmd.GetSoundChannelVolume(s, 1), 1.0f);
    cmd.SetSoundPan(s, 3.0f);
    EXPECT_EQ(cmd.GetSoundPan(s), 1.0f);
    cmd.SetSoundSpeed(s, -1.0f);
    EXPECT_EQ(cmd.GetSoundSpeed(s), 0.0f);
    cmd.SetSoundPlayMode(s, 1);
    EXPECT_EQ(cmd.GetSoundPlayMode(s), 1);
    cmd.SetSoundPlayMode(s, 2);
    EXPECT_EQ(cmd.GetSoundPlayMode(s), 0);
    cmd.SetSoundMono(s, 0x100);  // only the low byte counts
    EXPECT_EQ(cmd.GetSoundMono(s), 0);
    cmd.SetSoundUseCache(s, 1);
    EXPECT_EQ(cmd.GetSoundUseCache(s), 1);
    EXPECT_NE(cmd.GetSoundCache(s), 0u);
    cmd.SetSoundUseCache(s, 0);
    EXPECT_EQ(cmd.GetSoundCache(s), 0u);
    cmd.KillSound(s);
}

TEST_F(SoundCommands, ACopyIsIndependentAndTakesTheSettingsButNotMono) {
    // At 4 bytes a frame these are 4,000 and 160,000 bytes, on either side of the 102,400-byte
    // streaming threshold.
    for (const std::int64_t frames : {1000, 40000}) {  // held in memory, and streamed
        SCOPED_TRACE(frames);
        const std::uintptr_t s = Counting(frames);
        cmd.SetSoundPan(s, -0.5f);
        cmd.SetSoundVolume(s, 0.25f, 2);
        cmd.SetSoundSpeed(s, 1.5f);
        cmd.SetSoundPlayMode(s, 1);
        cmd.SetSoundMono(s, 1);
        // The original is moved and started before the copy is made, so the copy being stopped at
        // frame 0 shows that position and play state are not taken over.
        cmd.SetSoundSamplePos(s, 300);
        cmd.StartSound(s);
        const std::uintptr_t copy = cmd.CopySound(s);
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(cmd.GetSoundPan(copy), -0.5f);
        EXPECT_EQ(cmd.GetSoundVolume(copy, 2), 0.25f);
        EXPECT_EQ(cmd.GetSoundSpeed(copy), 1.5f);
        EXPECT_EQ(cmd.GetSoundPlayMode(copy), 1);
        EXPECT_EQ(cmd.GetSoundMono(copy), 0);
        EXPECT_EQ(cmd.IsSoundPlaying(copy), 0);
        EXPECT_EQ(cmd.GetSoundSamplePos(copy), 0);
        EXPECT_EQ(cmd.GetSoundSampleCount(copy), frames);
        EXPECT_EQ(Record(copy).path, Record(s).path);
        cmd.KillSound(s);  // the copy keeps its own source
        cmd.StartSound(copy);
        cmd.SetMasterSoundBufferScale(0.05f);
        // Drops the blocks kept from the previous pass and frees every ring buffer, so that block
        // 0 below is the copy's first.
        device.blocks.clear();
        Complete(sound::kRingBuffers);
        cmd.HandleSound();
        ASSERT_EQ(BlockCount(), 1u);
        // Samples are interleaved, so index 2 is the left sample of output frame 1. At speed 1.5
        // that frame reads source position 1.5, which is frame 1. The 0.25 volume is on the right
        // only and leaves this value whole.
        EXPECT_EQ(Sample(0, 2), 1);  // frame 0, 1, 3: the copy's own speed and start
        cmd.KillSound(copy);
    }
}

TEST_F(SoundCommands, LoadingFailsWithoutADeviceAndForMissingFiles) {
    device.failOpen = true;
    EXPECT_EQ(cmd.LoadSound(PathOf("missing.wav").c_str()), 0u);
    EXPECT_EQ(cmd.LoadSound(nullptr), 0u);  // the current folder: no sound file
    // A valid file fails here only because the device cannot open; the same file loads below once
    // it can, so an earlier failure does not block later attempts.
    EXPECT_EQ(Load("fine.wav", CountingWav(100)), 0u);
    EXPECT_EQ(device.events, std::vector<std::string>{});
    cmd.HandleSound();  // the mixer stays idle without a device
    device.failOpen = false;
    const std::uintptr_t s = Load("fine.wav", CountingWav(100));
    EXPECT_NE(s, 0u);
    cmd.KillSound(s);
}

// Each sound deletes only its own temporary file when it goes.
TEST_F(SoundCommands, DestroyingASoundDeletesItsOwnTemporaryFileOnly) {
    const std::uintptr_t a = Counting(100);
    const std::uintptr_t b = cmd.CopySound(a);
    ASSERT_NE(b, 0u);
    // The copy has the same source path, so separate temporary files are set by hand to tell whose
    // file each kill deletes.
    Record(a).tempPath = File("a.tmp", "a");
    Record(b).tempPath = File("b.tmp", "b");
    Record(a).flags |= sound::kSoundConverting;  // a conversion under way ends with its own file
    cmd.KillSound(a);
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.tmp")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("b.tmp")));
    cmd.KillSound(b);
    EXPECT_FALSE(std::filesystem::exists(PathOf("b.tmp")));
}

}  // namespace
}  // namespace orv::test
