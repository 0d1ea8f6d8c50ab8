// The mixer: how many blocks a step queues, what the blocks hold (direct copies, resampled and
// converted sources, the gain chain with pan and saturation), and how a sound ends or loops.

#include <cstdint>
#include <vector>

#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

using Frame = std::pair<std::int16_t, std::int16_t>;

class SoundMixer : public SoundTest {
 protected:
    // A 16-bit stereo sound at 44,100 Hz whose every frame is (left, right).
    std::uintptr_t Constant(const std::string& name, std::int64_t frames, std::int16_t left, std::int16_t right) {
        return Load(name,
                    MakeWav({}, StereoPcm16(
                                    frames, [=](std::int64_t) { return left; }, [=](std::int64_t) { return right; })));
    }
    // The frames of one block.
    std::vector<Frame> Frames(std::size_t block, std::size_t count = sound::kFramesPerBlock) const {
        std::vector<Frame> frames;
        for (std::size_t i = 0; i < count; ++i) frames.emplace_back(Sample(block, 2 * i), Sample(block, 2 * i + 1));
        return frames;
    }
    // With a buffer scale of one block, each step mixes one block once the last came back.
    void OneBlockPerStep() { cmd.SetMasterSoundBufferScale(0.05f); }
    std::size_t MixOneBlock() {
        Complete(sound::kRingBuffers);
        cmd.HandleSound();
        return BlockCount() - 1;
    }
};

TEST_F(SoundMixer, QueuesUpToTheBufferScaleAndTopsUpExactlyTheBuffersThatCameBack) {
    cmd.HandleSound();  // no device yet
    const std::uintptr_t s = Load("long.wav", CountingWav(5 * 44100));
    ASSERT_NE(s, 0u);
    cmd.HandleSound();  // nothing plays: nothing queued
    EXPECT_EQ(BlockCount(), 0u);
    EXPECT_EQ(sound::FreeBufferCount(), sound::kRingBuffers);

    cmd.StartSound(s);
    cmd.HandleSound();
    EXPECT_EQ(BlockCount(), 20u);
    cmd.HandleSound();  // the queue already holds the scale
    EXPECT_EQ(BlockCount(), 20u);
    EXPECT_EQ(Complete(3), 3u);
    cmd.HandleSound();
    ASSERT_EQ(BlockCount(), 23u);
    // The blocks follow each other without a gap.
    EXPECT_EQ(Sample(22, 0), (22 * 512) % 1000);
    EXPECT_EQ(Sample(22, 1), -((22 * 512) % 1000));

    // Without the limit a step fills every free buffer: 180 more.
    sound::MixSoundOutput(false);
    EXPECT_EQ(BlockCount(), 203u);
    EXPECT_EQ(sound::FreeBufferCount(), 0);
    cmd.KillSound(s);
}

TEST_F(SoundMixer, TwoFullScaleSoundsInPhaseClipInsteadOfWrapping) {
    OneBlockPerStep();
    const std::uintptr_t a = Constant("a.wav", 2048, 30000, -30000);
    const std::uintptr_t b = Constant("b.wav", 2048, 30000, -30000);
    cmd.StartSound(a);
    cmd.StartSound(b);
    const std::size_t block = MixOneBlock();
    EXPECT_EQ(Frames(block, 1)[0], Frame(32767, -32768));
    EXPECT_EQ(Frames(block).back(), Frame(32767, -32768));
    cmd.KillSound(a);
    cmd.KillSound(b);
}

TEST_F(SoundMixer, AnEightBitMonoSoundAtHalfTheRateIsDoubledToStereo) {
    OneBlockPerStep();
    WavHeader header;
    header.channels = 1;
    header.rate = 22050;
    header.bits = 8;
    const std::uintptr_t s = Load("mono8.wav", MakeWav(header, Bytes({0, 255, 128, 1, 7, 9})));
    ASSERT_NE(s, 0u);
    cmd.StartSound(s);
    const std::size_t block = MixOneBlock();
    const std::vector<Frame> expected = {{-32768, -32768}, {-32768, -32768}, {32767, 32767},   {32767, 32767},
                                         {128, 128},       {128, 128},       {-32511, -32511}, {-32511, -32511}};
    EXPECT_EQ(Frames(block, 8), expected);
    cmd.KillSound(s);
}

TEST_F(SoundMixer, PanMovesOneChannelIntoTheOtherAndKeepsTheirSum) {
    OneBlockPerStep();
    struct Case {
        float soundPan;
        float masterPan;
        Frame expected;
    };
    // Left 1000, right 300: +1 gives (2L, R - L), -1 gives (L - R, 2R); the master pan adds to the
    // sound's own, and the sum is clamped to -1..1.
    const Case cases[] = {
        {1.0f, 0.0f, {2000, -700}}, {-1.0f, 0.0f, {700, 600}},  {0.5f, 0.5f, {2000, -700}},
        {0.0f, -1.0f, {700, 600}},  {1.0f, 1.0f, {2000, -700}}, {0.5f, 0.0f, {1500, -200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.soundPan << " master " << c.masterPan);
        const std::uintptr_t s = Constant("pan.wav", 1024, 1000, 300);
        cmd.SetSoundPan(s, c.soundPan);
        cmd.SetMasterSoundPan(c.masterPan);
        cmd.StartSound(s);
        EXPECT_EQ(Frames(MixOneBlock(), 1)[0], c.expected);
        cmd.KillSound(s);
    }
}

TEST_F(SoundMixer, TheGainChainAppliesChannelVolumesMonoAndVolumesInItsOrder) {
    OneBlockPerStep();
    const std::uintptr_t s = Constant("gains.wav", 1024, 1000, 300);
    cmd.SetMasterChannelVolume(0.5f, 1);    // L 500
    cmd.SetSoundChannelVolume(s, 2.0f, 2);  // R 600
    cmd.SetSoundMono(s, 1);                 // both 1100
    cmd.SetSoundVolume(s, 0.5f, 1);         // L 550
    cmd.SetMasterSoundVolume(3.0f, 2);      // R 3300
    cmd.StartSound(s);
    EXPECT_EQ(Frames(MixOneBlock(), 1)[0], Frame(550, 3300));
    // Gains far beyond any sample's range saturate at the clip limits.
    cmd.SetSoundVolume(s, 1e30f, 1);
    cmd.SetSoundVolume(s, 0.0f, 2);
    cmd.SetMasterSoundVolume(-1.0f, 2);
    cmd.SetSoundPan(s, -0.25f);
    EXPECT_EQ(Frames(MixOneBlock(), 1)[0], Frame(32767, 0));
    cmd.KillSound(s);
}

TEST_F(SoundMixer, SpeedTwoSkipsEverySecondFrame) {
    OneBlockPerStep();
    const std::uintptr_t s = Load("count.wav", CountingWav(4096));
    cmd.SetSoundSpeed(s, 2.0f);
    cmd.StartSound(s);
    const std::vector<Frame> frames = Frames(MixOneBlock(), 4);
    EXPECT_EQ(frames, (std::vector<Frame>{{0, 0}, {2, -2}, {4, -4}, {6, -6}}));
    EXPECT_EQ(cmd.GetSoundSamplePos(s), 1024);
    cmd.KillSound(s);
}

TEST_F(SoundMixer, ASoundThatDoesNotLoopEndsWithAShortBlockAndLeavesThePlayList) {
    // The direct path (the output's own format) and the resampling path (half the rate).
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::int64_t frames;
        std::size_t lastBlockFrames;  // output frames in the last block
    };
    // Resampled, the frame converted when the end is reached is not counted: 699 frames of 700.
    const Case cases[] = {{"direct", 44100, 700, 188}, {"resampled", 22050, 350, 187}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.blocks.clear();
        WavHeader header;
        header.rate = c.rate;
        const std::uintptr_t s = Load(
            "end.wav",
            MakeWav(header, StereoPcm16(
                                c.frames, [](std::int64_t i) { return 1 + i % 100; }, [](std::int64_t) { return 5; })));
        cmd.StartSound(s);
        Complete(sound::kRingBuffers);
        cmd.HandleSound();
        // The step that ends the sound writes one more block, of silence, before it stops.
        ASSERT_EQ(BlockCount(), 3u);
        EXPECT_NE(Sample(1, 2 * (c.lastBlockFrames - 1)), 0);
        const std::vector<Frame> last = Frames(1);
        for (std::size_t i = c.lastBlockFrames; i < sound::kFramesPerBlock; ++i)
            ASSERT_EQ(last[i], Frame(0, 0)) << "frame " << i;
        EXPECT_EQ(Frames(2), std::vector<Frame>(sound::kFramesPerBlock, Frame(0, 0)));
        cmd.HandleSound();  // nothing plays any more
        EXPECT_EQ(BlockCount(), 3u);
        EXPECT_EQ(cmd.IsSoundPlaying(s), 0);
        EXPECT_EQ(cmd.GetSoundSamplePos(s), 0);
        EXPECT_EQ(sound::Output().playList.first, nullptr);
        cmd.KillSound(s);
    }
}

TEST_F(SoundMixer, ALoopingSoundShorterThanABlockRepeatsInsideTheBlock) {
    OneBlockPerStep();
    for (const std::uint32_t rate : {44100u, 22050u}) {
        SCOPED_TRACE(rate);
        WavHeader header;
        header.rate = rate;
        const std::uintptr_t s = Load("loop.wav", MakeWav(header, StereoPcm16(
                                                                      100, [](std::int64_t i) { return i + 1; },
                                                                      [](std::int64_t i) { return -(i + 1); })));
        cmd.SetSoundPlayMode(s, 1);
        cmd.StartSound(s);
        const std::vector<Frame> frames = Frames(MixOneBlock());
        const int perFrame = rate == 44100 ? 1 : 2;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto source = static_cast<std::int16_t>((i / perFrame) % 100 + 1);
            ASSERT_EQ(frames[i], Frame(source, static_cast<std::int16_t>(-source))) << "frame " << i;
        }
        EXPECT_EQ(cmd.IsSoundPlaying(s), 1);
        cmd.KillSound(s);
    }
}

std::vector<std::int32_t> g_callbackCounts;
void DoubleLeft(std::int16_t* frames, std::int32_t count, std::int32_t channels) {
    g_callbackCounts.push_back(count * 10 + channels);
    for (std::int32_t i = 0; i < count; ++i) frames[2 * i] = static_cast<std::int16_t>(frames[2 * i] * 2);
}
void NegateRight(std::int16_t* frames, std::int32_t count, std::int32_t channels) {
    g_callbackCounts.push_back(-(count * 10 + channels));
    for (std::int32_t i = 0; i < count; ++i) frames[2 * i + 1] = static_cast<std::int16_t>(-frames[2 * i + 1]);
}

TEST_F(SoundMixer, TheSoundCallbackSeesConvertedFramesAndThePostCallbackTheMixedBlock) {
    OneBlockPerStep();
    g_callbackCounts.clear();
    const std::uintptr_t s = Constant("callbacks.wav", 600, 1000, 300);
    cmd.SetSoundCallback(s, reinterpret_cast<void*>(&DoubleLeft));
    cmd.SetSoundPostCallback(reinterpret_cast<void*>(&NegateRight));
    cmd.SetSoundVolume(s, 0.5f, 0);
    cmd.SetSoundUseCache(s, 1);
    cmd.StartSound(s);
    EXPECT_EQ(Frames(MixOneBlock(), 1)[0], Frame(1000, -150));
    // The cache holds the block's frames as the source gave them, before the callback and gains.
    EXPECT_EQ(cmd.GetSoundCacheSize(s), 2048);
    const auto* cache = reinterpret_cast<const std::int16_t*>(cmd.GetSoundCache(s));
    EXPECT_EQ(Frame(cache[0], cache[1]), Frame(1000, 300));
    MixOneBlock();  // the last 88 frames
    EXPECT_EQ(g_callbackCounts, (std::vector<std::int32_t>{5122, -5122, 882, -882}));
    EXPECT_EQ(cmd.GetSoundCacheSize(s), 88 * 4);
    EXPECT_EQ(cmd.GetSoundPostCallback(), reinterpret_cast<std::uintptr_t>(&NegateRight));
    cmd.SetSoundPostCallback(nullptr);
    cmd.KillSound(s);
}

std::uintptr_t g_victim = 0;
const client::CommandCells* g_cmd = nullptr;
void KillVictim(std::int16_t*, std::int32_t, std::int32_t) {
    if (g_victim != 0) g_cmd->KillSound(g_victim);
    g_victim = 0;
}

// A sound's callback that kills the sound after it in the play list: the mixer's walk goes on with
// the sound after that one.
TEST_F(SoundMixer, ACallbackThatKillsTheNextSoundLeavesTheMixerWalkingTheRest) {
    OneBlockPerStep();
    const std::uintptr_t first = Constant("first.wav", 1024, 100, 100);
    const std::uintptr_t second = Constant("second.wav", 1024, 20, 20);
    const std::uintptr_t third = Constant("third.wav", 1024, 3, 3);
    g_cmd = &cmd;
    g_victim = second;
    cmd.SetSoundCallback(first, reinterpret_cast<void*>(&KillVictim));
    for (const std::uintptr_t s : {first, second, third}) cmd.StartSound(s);
    EXPECT_EQ(Frames(MixOneBlock(), 1)[0], Frame(103, 103));
    cmd.KillSound(first);
    cmd.KillSound(third);
}

TEST_F(SoundMixer, MasterSettingsClampAndReadBackByChannel) {
    cmd.SetMasterChannelVolume(-3.0f, 0);
    EXPECT_EQ(cmd.GetMasterChannelVolume(0), 0.0f);
    EXPECT_EQ(cmd.GetMasterChannelVolume(2), 0.0f);
    cmd.SetMasterSoundVolume(0.25f, 2);
    cmd.SetMasterSoundVolume(9.0f, 7);  // no such channel: nothing
    EXPECT_EQ(cmd.GetMasterSoundVolume(1), 1.0f);
    EXPECT_EQ(cmd.GetMasterSoundVolume(5), 0.25f);
    cmd.SetMasterSoundPan(-4.0f);
    EXPECT_EQ(cmd.GetMasterSoundPan(), -1.0f);
    const std::pair<float, float> scales[] = {
        {0.01f, 0.05f}, {50.0f, 10.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {-2.0f, 0.05f}};
    for (const auto& [set, read] : scales) {
        cmd.SetMasterSoundBufferScale(set);
        EXPECT_FLOAT_EQ(cmd.GetMasterSoundBufferScale(), read) << set;
    }
}

TEST_F(SoundMixer, AStreamedWavPlaysTheSameFramesAsOneHeldInMemory) {
    const std::string pcm = StereoPcm16(
        30000, [](std::int64_t i) { return i % 2000 - 1000; }, [](std::int64_t i) { return i % 77; });
    std::vector<std::vector<std::int16_t>> played;
    for (const bool streamed : {false, true}) {
        device.blocks.clear();
        // Cut to the threshold for memory; whole for streaming.
        const std::uintptr_t s =
            Load(streamed ? "long.wav" : "short.wav", MakeWav({}, streamed ? pcm : pcm.substr(0, 102400)));
        ASSERT_NE(s, 0u);
        EXPECT_EQ((Record(s).flags & sound::kSoundStreamed) != 0, streamed);
        cmd.SetSoundSpeed(s, 0.75f);  // resampled, so the staging blocks are read too
        cmd.StartSound(s);
        sound::MixSoundOutput(false);
        std::vector<std::int16_t> samples = AllSamples();
        samples.resize(30000);  // what both hold
        played.push_back(samples);
        cmd.KillSound(s);
    }
    EXPECT_EQ(played[0], played[1]);
}

}  // namespace
}  // namespace orv::test
