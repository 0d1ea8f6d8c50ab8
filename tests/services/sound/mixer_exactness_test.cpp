// The mixer's fast routines against its exact scalar reference: the resampler's specialised pull
// routines (by sample size, channels and kind of step) and the SIMD gain chain must give every
// sample, and the resampler every bit of the sound's position state, exactly as the reference does.

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "services/sound/files/sound_files.h"
#include "services/sound/mixer/gain_chain.h"
#include "services/sound/mixer/resampler.h"
#include "tests/services/sound/sound_test_support.h"

namespace orv::test {
namespace {

constexpr std::size_t kBlockSamples = 2 * sound::kFramesPerBlock;

// Samples that reach both ends of 16 bits and everything between, without a short period.
std::int16_t PatternSample(std::uint32_t i) {
    const std::uint32_t mixed = (i * 2654435761u) ^ (i >> 3);
    if (i % 37 == 0) return 32767;
    if (i % 41 == 0) return -32768;
    return static_cast<std::int16_t>(mixed >> 7);
}

class MixerExactness : public SoundTest {
 protected:
    // The fields the pull routines read and move.
    static void ExpectSameState(const sound::SoundObject& fast, const sound::SoundObject& exact) {
        EXPECT_EQ(fast.position, exact.position);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fast.fraction), std::bit_cast<std::uint64_t>(exact.fraction))
            << fast.fraction << " against " << exact.fraction;
        EXPECT_EQ(fast.stagingIndex, exact.stagingIndex);
        EXPECT_EQ(fast.fetched, exact.fetched);
        EXPECT_EQ(fast.readOffset, exact.readOffset);
        EXPECT_EQ(fast.flags, exact.flags);
    }
};

struct Source {
    std::uint16_t bits;
    std::uint16_t channels;
    std::uint32_t rate;
};

struct Motion {
    const char* name;
    float speed;
    float laterSpeed;  // set after a few blocks, with the fraction the first speed left
};

TEST_F(MixerExactness, EveryPullRoutineGivesTheReferenceFramesAndPosition) {
    // Unit steps (8-bit and mono at the output rate), exact fixed point (dyadic steps: half rate,
    // float speeds at the output rate), fixed point rounded like a double sum (48,000 Hz), double
    // arithmetic (8,000 Hz; huge, infinite and not-a-number speeds), and three channels, which
    // only the reference reads.
    const Source sources[] = {{16, 2, 44100}, {16, 1, 44100}, {8, 2, 44100}, {8, 1, 44100},  {16, 2, 22050},
                              {16, 1, 22050}, {8, 2, 22050},  {8, 1, 11025}, {16, 2, 48000}, {8, 1, 48000},
                              {16, 1, 8000},  {16, 3, 32000}, {8, 2, 96000}};
    const Motion motions[] = {
        {"plain", 1.0f, 1.0f},
        {"float speeds", 1.05f, 0.3f},
        {"fast to slow", 3.7f, 0.55f},
        {"slow to plain", 0.75f, 1.0f},
        {"stopped", 0.0f, 1.15f},
        {"huge", 1e12f, 2.0f},
        {"infinite", std::numeric_limits<float>::infinity(), 1.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    // A sound shorter than a block, one across several staging blocks, and one long enough to be
    // streamed from its file (0 stands for that length).
    const std::int64_t lengths[] = {37, 3001, 0};
    std::uint32_t seed = 1;
    for (const Source& source : sources) {
        for (const Motion& motion : motions) {
            for (std::int64_t frames : lengths) {
                const bool streamed = frames == 0;
                if (streamed) frames = sound::kStreamingThreshold / (source.bits / 8 * source.channels) + 1000;
                for (const bool loop : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << source.bits << "-bit, " << source.channels << " channels, " << source.rate
                                 << " Hz, " << motion.name << ", " << frames << " frames" << (loop ? ", looping" : ""));
                    WavHeader header;
                    header.bits = source.bits;
                    header.channels = source.channels;
                    header.rate = source.rate;
                    std::string pcm;
                    const std::int64_t samples = frames * source.channels;
                    for (std::int64_t i = 0; i < samples; ++i) {
                        const std::int16_t value = PatternSample(seed++);
                        if (source.bits == 16)
                            PutLe(pcm, static_cast<std::uint16_t>(value), 2);
                        else
                            pcm.push_back(static_cast<char>(value >> 8));
                    }
                    const std::string path = File("source.wav", MakeWav(header, pcm));
                    const std::uintptr_t fastHandle = cmd.LoadSound(path.c_str());
                    const std::uintptr_t exactHandle = cmd.LoadSound(path.c_str());
                    ASSERT_NE(fastHandle, 0u);
                    ASSERT_NE(exactHandle, 0u);
                    for (const std::uintptr_t s : {fastHandle, exactHandle}) {
                        cmd.SetSoundPlayMode(s, loop ? 1 : 0);
                        cmd.SetSoundSpeed(s, motion.speed);
                    }
                    sound::SoundObject& fast = Record(fastHandle);
                    sound::SoundObject& exact = Record(exactHandle);
                    EXPECT_EQ((fast.flags & sound::kSoundStreamed) != 0, streamed);
                    const std::int64_t total = static_cast<std::int64_t>(fast.frameSize) * fast.length;
                    for (int block = 0; block < 12; ++block) {
                        SCOPED_TRACE(testing::Message() << "block " << block);
                        if (block == 4) {
                            cmd.SetSoundSpeed(fastHandle, motion.laterSpeed);
                            cmd.SetSoundSpeed(exactHandle, motion.laterSpeed);
                        }
                        // The frames a block leaves unwritten keep what was there.
                        std::vector<std::int16_t> fastWork(kBlockSamples, 12345);
                        std::vector<std::int16_t> exactWork(kBlockSamples, 12345);
                        const std::int32_t fastFrames = sound::PullResampled(fast, total, fastWork.data());
                        const std::int32_t exactFrames = sound::PullResampledScalar(exact, total, exactWork.data());
                        ASSERT_EQ(fastFrames, exactFrames);
                        ASSERT_EQ(fastWork, exactWork);
                        ExpectSameState(fast, exact);
                        if (HasFailure()) return;
                        if (exact.position >= exact.length && !loop) break;
                    }
                    cmd.KillSound(fastHandle);
                    cmd.KillSound(exactHandle);
                }
            }
        }
    }
}

// The fixed-point step that copies a double sum's rounding copies the default rounding; under any
// other rounding mode the pull keeps the reference's sums too.
TEST_F(MixerExactness, ThePullFollowsTheRoundingModeOfTheDoubleSums) {
    WavHeader header;
    header.rate = 48000;  // a step with every bit of a double's significand
    const std::string path =
        File("rounding.wav",
             MakeWav(header, StereoPcm16(
                                 5000, [](std::int64_t i) { return i; }, [](std::int64_t i) { return -i; })));
    for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(testing::Message() << "rounding mode " << mode);
        const std::uintptr_t fastHandle = cmd.LoadSound(path.c_str());
        const std::uintptr_t exactHandle = cmd.LoadSound(path.c_str());
        sound::SoundObject& fast = Record(fastHandle);
        sound::SoundObject& exact = Record(exactHandle);
        const std::int64_t total = static_cast<std::int64_t>(fast.frameSize) * fast.length;
        std::vector<std::int16_t> fastWork(kBlockSamples);
        std::vector<std::int16_t> exactWork(kBlockSamples);
        std::vector<std::int32_t> counts;
        ASSERT_EQ(std::fesetround(mode), 0);
        for (int block = 0; block < 8; ++block) {
            counts.push_back(sound::PullResampled(fast, total, fastWork.data()) -
                             sound::PullResampledScalar(exact, total, exactWork.data()));
            if (fastWork != exactWork || fast.position != exact.position || fast.fraction != exact.fraction) break;
        }
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(counts, std::vector<std::int32_t>(8, 0));
        EXPECT_EQ(fastWork, exactWork);
        ExpectSameState(fast, exact);
        cmd.KillSound(fastHandle);
        cmd.KillSound(exactHandle);
    }
}

struct Gains {
    const char* name;
    double masterChannelLeft, masterChannelRight;
    double channelLeft, channelRight;
    double volumeLeft, volumeRight;
    double masterLeft, masterRight;
    double pan;
    bool perSound;
    bool mono;
    bool inSimdRange;
};

TEST_F(MixerExactness, TheGainChainGivesTheReferenceSamplesInsideAndOutsideItsSimdRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double third = 1.0 / 3.0;  // a gain with every bit of a double's significand
    const Gains table[] = {
        {"every gain 1", 1, 1, 1, 1, 1, 1, 1, 1, 0, false, false, true},
        {"sound volumes", 1, 1, 1, 1, 0.3f, 0.7f, 1, 1, 0, true, false, true},
        {"pan left, volume", 1, 1, 1, 1, 0.5f, 0.5f, 1, 1, -0.75f, true, false, true},
        {"pan right, volume", 1, 1, 1, 1, 0.6f, 0.6f, 1, 1, 0.25f, true, false, true},
        {"full pans", 1, 1, 1, 1, 1, 1, 1, 1, -1, true, false, true},
        {"full pan right", 1, 1, 1, 1, 1, 1, 1, 1, 1, true, false, true},
        {"every stage", 0.9f, 0.8f, 2, 3, third, 0.45f, 1.5f, 0.7f, 0.3f, true, true, true},
        {"mono and pan", 1, 1, 1.7f, 0.2f, 1, 1, 1, 1, -0.6f, true, true, true},
        {"mono, pan, volume", 1, 1, 1, 1, 0.8f, 0.9f, 1, 1, 0.4f, true, true, true},
        {"gains at the limit", 4, 4, 4, 4, 4, 4, 4, 4, -1, true, true, true},
        {"zero gains", 0, 1, 1, 0, 0.5f, 0, 1, 0, 0.5f, true, false, true},
        {"master only, no sound stage", third, 0.999f, 5, 5, 9, 9, 2.5f, 0.1, 0, false, true, false},
        {"master channel only", 0.1, 3.9f, 1, 1, 1, 1, 1, 1, 0, false, false, true},
        {"just above the limit", 1, 1, 1, 1, 4.0000001, 1, 1, 1, 0.5f, true, false, false},
        {"large gains", 10, 10, 100, 1, 1000, 1, 1, 1, -0.5f, true, true, false},
        {"saturating gains", 1, 1, 1e30, 1, 1e30f, 0, 1, 1, -0.25f, true, false, false},
        {"negative gain", 1, 1, 1, 1, 0.5f, 0.5f, -1, 1, 0, true, false, false},
        {"not a number", nan, 1, 1, 1, 1, 1, 1, 1, 0, false, false, false},
        {"pan not a number", 1, 1, 1, 1, 1, 1, 1, 1, nan, true, false, false},
    };
    std::vector<std::int16_t> from(kBlockSamples);
    std::vector<std::int16_t> mixed(kBlockSamples);
    for (std::uint32_t i = 0; i < kBlockSamples; ++i) {
        from[i] = PatternSample(i);
        mixed[i] = PatternSample(i * 7 + 3);
    }
    for (const Gains& g : table) {
        sound::GainChain chain;
        chain.masterChannelLeft = g.masterChannelLeft;
        chain.masterChannelRight = g.masterChannelRight;
        chain.channelLeft = g.channelLeft;
        chain.channelRight = g.channelRight;
        chain.volumeLeft = g.volumeLeft;
        chain.volumeRight = g.volumeRight;
        chain.masterLeft = g.masterLeft;
        chain.masterRight = g.masterRight;
        chain.pan = g.pan;
        chain.perSound = g.perSound;
        chain.mono = g.mono;
        EXPECT_EQ(chain.InSimdRange(), g.inSimdRange) << g.name;
        // A whole block, the short blocks at a sound's end (not a multiple of the SIMD width),
        // and none; through each SIMD kernel this processor has.
        std::vector<sound::GainKernel> kernels = {sound::GainKernel::Sse2};
        if (sound::FastestGainKernel() == sound::GainKernel::Avx2) kernels.push_back(sound::GainKernel::Avx2);
        for (const sound::GainKernel kernel : kernels) {
            for (const std::int32_t frames : {512, 511, 258, 3, 0}) {
                for (const bool mix : {true, false}) {
                    SCOPED_TRACE(testing::Message() << g.name << ", " << frames << " frames" << (mix ? ", mixed" : "")
                                                    << (kernel == sound::GainKernel::Avx2 ? ", AVX2" : ", SSE2"));
                    std::vector<std::int16_t> fastInto = mixed;
                    std::vector<std::int16_t> exactInto = mixed;
                    sound::RunGainChainWith(kernel, chain, from.data(), fastInto.data(), frames, mix);
                    sound::RunGainChainWith(sound::GainKernel::Scalar, chain, from.data(), exactInto.data(), frames,
                                            mix);
                    EXPECT_EQ(fastInto, exactInto);
                    if (!mix) {
                        // In place, as a save runs it over the work block.
                        std::vector<std::int16_t> fastWork = from;
                        std::vector<std::int16_t> exactWork = from;
                        sound::RunGainChainWith(kernel, chain, fastWork.data(), fastWork.data(), frames, false);
                        sound::RunGainChainWith(sound::GainKernel::Scalar, chain, exactWork.data(), exactWork.data(),
                                                frames, false);
                        EXPECT_EQ(fastWork, exactWork);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace orv::test
