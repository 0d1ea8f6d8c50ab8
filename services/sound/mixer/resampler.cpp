#include "services/sound/mixer/resampler.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "services/sound/files/ogg_source.h"
#include "services/sound/mixer/sample_math.h"
#include "services/sound/mixer/sound_output.h"
#include "services/sound/mixer/sound_pipeline.h"

namespace orv::services::sound {
namespace {

// Skips `bytes` of the source without reading them.
void SkipSoundSource(SoundObject& sound, std::int64_t bytes) {
    if (sound.flags & kSoundOgg) {
        SkipOggFrames(sound, bytes / sound.frameSize);
        return;
    }
    sound.readOffset += static_cast<std::uint64_t>(bytes);
    if (sound.streamFile != nullptr) SeekFileObject(sound.streamFile, static_cast<std::int64_t>(sound.readOffset));
}

// Fills the staging block when the staging index has passed it: the blocks passed are fetched
// (only the last one is read), then what is left of the source before the target when it is less
// than a block, without counting it as fetched.
void RefillStaging(SoundObject& sound, std::int64_t total) {
    const std::uint32_t fill = StagingFill(sound);
    const std::int64_t blocks = static_cast<std::int64_t>(sound.stagingIndex / fill);
    const std::int64_t target = std::min(sound.fetched + blocks * fill, total);
    const std::int64_t whole = (target - sound.fetched) / fill;
    if (whole > 1) {
        SkipSoundSource(sound, (whole - 1) * fill);
        sound.fetched += (whole - 1) * fill;
    }
    if (whole > 0) {
        sound.fetched += fill;
        ReadSoundSource(sound, sound.staging, fill / sound.frameSize);
    }
    if (target - sound.fetched > 0) ReadSoundSource(sound, sound.staging, (target - sound.fetched) / sound.frameSize);
    sound.stagingIndex %= fill;
}

// The whole source frame at the staging index as one output frame.
void ConvertStagedFrame(const SoundObject& sound, std::int16_t* frame) {
    const std::uint8_t* source = sound.staging + sound.stagingIndex;
    for (std::uint32_t c = 0; c < 2; ++c) {
        const std::uint32_t channel = std::min(c, sound.channels - 1);
        if (sound.bitsPerSample == 16) {
            const std::uint8_t* sample = source + channel * 2;
            frame[c] = static_cast<std::int16_t>(sample[0] | (sample[1] << 8));
        } else if (sound.bitsPerSample == 8) {
            frame[c] = static_cast<std::int16_t>(source[channel] * 257 - 32768);
        } else {
            frame[c] = 0;
        }
    }
}

// ---- The specialised routines -------------------------------------------------------------

// A source format the specialised routines read: one output frame from the source frame at
// `source` (the same values ConvertStagedFrame gives).
template <std::uint32_t Bits, std::uint32_t Channels>
struct SourceFormat {
    static constexpr std::uint32_t kFrameSize = Bits / 8 * Channels;

    static void Convert(const std::uint8_t* source, std::int16_t* frame) {
        std::int16_t left, right;
        if constexpr (Bits == 16) {
            left = static_cast<std::int16_t>(source[0] | (source[1] << 8));
            right = Channels == 1 ? left : static_cast<std::int16_t>(source[2] | (source[3] << 8));
        } else {
            left = static_cast<std::int16_t>(source[0] * 257 - 32768);
            right = Channels == 1 ? left : static_cast<std::int16_t>(source[1] * 257 - 32768);
        }
        frame[0] = left;
        frame[1] = right;
    }

    // `count` consecutive source frames, one output frame each: 16 bytes of source at a time in
    // SSE2 (8-bit samples b become the 16 bits b * 257 - 32768, b in both bytes with the top bit
    // flipped), the rest frame by frame. Reads only the `count` frames.
    static void ConvertRun(const std::uint8_t* source, std::int16_t* frames, std::int32_t count) {
        constexpr std::int32_t kChunk = static_cast<std::int32_t>(16 / kFrameSize);
        std::int32_t i = 0;
        if constexpr (Bits == 16 && Channels == 2) {
            std::memcpy(frames, source, static_cast<std::size_t>(count) * kFrameSize);
            return;
        }
        const __m128i flip = _mm_set1_epi16(static_cast<std::int16_t>(0x8000));
        for (; i + kChunk <= count; i += kChunk) {
            const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * kFrameSize));
            auto* out = reinterpret_cast<__m128i*>(frames + 2 * i);
            if constexpr (Bits == 16) {  // mono: each sample twice
                _mm_storeu_si128(out, _mm_unpacklo_epi16(in, in));
                _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(in, in));
            } else if constexpr (Channels == 2) {
                _mm_storeu_si128(out, _mm_xor_si128(_mm_unpacklo_epi8(in, in), flip));
                _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_unpackhi_epi8(in, in), flip));
            } else {
                const __m128i low = _mm_xor_si128(_mm_unpacklo_epi8(in, in), flip);
                const __m128i high = _mm_xor_si128(_mm_unpackhi_epi8(in, in), flip);
                _mm_storeu_si128(out, _mm_unpacklo_epi16(low, low));
                _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, low));
                _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, high));
                _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, high));
            }
        }
        for (; i < count; ++i) Convert(source + i * kFrameSize, frames + 2 * i);
    }
};

// How the position steps, each with the fraction held in a local. Advance adds the step and gives
// the whole frames to move; Fraction is the double the sound keeps between blocks. A bounded
// stepping gives at most Reach() frames per step.

// A step of exactly 1 from a fraction of 0: one source frame per output frame, the fraction
// staying 0 (0 + 1 is 1, whose whole part is 1 and remainder 0).
struct UnitStep {
    static constexpr bool kBounded = true;
    static std::uint64_t Reach() { return 1; }
    static std::int64_t Advance() { return 1; }
    static double Fraction() { return 0; }
    static void Reset() {}
};

// The reference's own double arithmetic.
struct DoubleStep {
    static constexpr bool kBounded = false;  // a whole part may saturate
    double fraction;
    double step;

    std::int64_t Advance() {
        fraction += step;
        const std::int64_t whole = Truncate(fraction);
        fraction -= static_cast<double>(whole);
        return whole;
    }
    double Fraction() const { return fraction; }
    void Reset() { fraction = 0; }
};

// Fixed point with `bits` fraction bits, in which the step and the fraction are both whole
// numbers. Each sum fraction + step is then a whole number T of units below 2^54, and the double
// sum of the reference is T itself below 2^53 (53 significant bits hold it) and T rounded to an
// even number of units, ties to the even significand, from 2^53 on: with `Round` false the plan
// has shown that T never reaches 2^53. The whole part is T's bits above the fraction and the
// remainder its bits below, as the reference's subtraction (which is exact) leaves them.
template <bool Round>
struct FixedStep {
    std::uint64_t fraction;
    std::uint64_t step;
    std::uint64_t mask;
    int bits;

    static constexpr bool kBounded = true;
    // The most frames one step moves: the largest sum, rounded up to even at most.
    std::uint64_t Reach() const { return (mask + step + 1) >> bits; }
    std::int64_t Advance() {
        std::uint64_t sum = fraction + step;
        if constexpr (Round) {
            const std::uint64_t odd = sum >> 53;  // 1 when the sum needs 54 bits
            sum = (sum + ((sum >> 1) & odd)) & ~odd;
        }
        fraction = sum & mask;
        return static_cast<std::int64_t>(sum >> bits);
    }
    double Fraction() const { return std::ldexp(static_cast<double>(fraction), -bits); }
    void Reset() { fraction = 0; }
};

// The binary digits `value` (finite, not negative) has after the point.
int FractionBits(double value) {
    if (value == 0) return 0;
    int exponent = 0;
    const double significand = std::frexp(value, &exponent);  // value = significand * 2^exponent
    const auto digits = static_cast<std::uint64_t>(std::ldexp(significand, 53));
    return std::max(0, 53 - exponent - std::countr_zero(digits));
}

enum class StepKind { Unit, Exact, Rounded, Double };

struct StepPlan {
    StepKind kind = StepKind::Double;
    std::uint64_t fraction = 0;
    std::uint64_t step = 0;
    int bits = 0;
};

// The cheapest stepping that gives the reference's sums for this block: a step and a fraction
// that fixed point holds exactly, and sums that stay below 2^54 units (those that reach 2^53 only
// under the default rounding, which the rounded form copies); anything else (a fraction with more
// digits than fit beside the step, a step below 1/2 with many digits, a huge, infinite or
// not-a-number step) keeps the double arithmetic.
StepPlan PlanStep(double step, double fraction) {
    StepPlan plan;
    if (!(step >= 0 && step < 4294967296.0) || !(fraction >= 0 && fraction < 1) || std::signbit(fraction)) return plan;
    if (step == 1.0 && fraction == 0) {
        plan.kind = StepKind::Unit;
        return plan;
    }
    const int bits = std::max(FractionBits(step), FractionBits(fraction));
    if (bits > 62) return plan;
    const double scaled = std::ldexp(step, bits);
    if (!(scaled < 18014398509481984.0)) return plan;  // 2^54
    plan.step = static_cast<std::uint64_t>(scaled);
    plan.fraction = static_cast<std::uint64_t>(std::ldexp(fraction, bits));
    plan.bits = bits;
    const std::uint64_t largest = plan.step + (std::uint64_t{1} << bits);  // above every sum
    if (largest <= (std::uint64_t{1} << 53))
        plan.kind = StepKind::Exact;
    else if (largest <= (std::uint64_t{1} << 54) && std::fegetround() == FE_TONEAREST)
        plan.kind = StepKind::Rounded;
    return plan;
}

// One block in the order of PullResampledScalar, with the position, staging index and fraction
// in locals, written back to the sound before anything that reads or moves them (a refill of the
// staging block, a rewind) and at the end.
template <class Format, class Step>
std::int32_t PullWith(SoundObject& sound, std::int64_t total, std::int16_t* work, Step step) {
    const std::uint32_t fill = StagingFill(sound);
    const std::int64_t length = sound.length;
    const bool loop = (sound.flags & kSoundLoop) != 0;
    std::int64_t position = sound.position;
    std::uint64_t index = sound.stagingIndex;
    constexpr auto kBlock = static_cast<std::int32_t>(kFramesPerBlock);
    std::int32_t i = 0;
    while (i < kBlock) {
        if (index >= fill) [[unlikely]] {
            sound.stagingIndex = index;
            RefillStaging(sound, total);
            index = sound.stagingIndex;
        }
        if constexpr (Step::kBounded) {
            // The frames that can neither pass the staging block nor reach the end, each moving
            // at most `reach` source frames, run without those checks.
            std::int64_t run = kBlock - i;
            if (const std::uint64_t reach = step.Reach(); reach > 0) {
                run = std::min(run, static_cast<std::int64_t>((fill - 1 - index) / (reach * Format::kFrameSize)) + 1);
                run = std::min(run, (length - 1 - position) / static_cast<std::int64_t>(reach));
            }
            if (run > 0 && std::is_same_v<Step, UnitStep>) {
                // Source frames in a row.
                Format::ConvertRun(sound.staging + index, work + 2 * i, static_cast<std::int32_t>(run));
                i += static_cast<std::int32_t>(run);
                index += static_cast<std::uint64_t>(run) * Format::kFrameSize;
                position += run;
                continue;
            }
            if (run > 0) {
                for (const std::int32_t end = i + static_cast<std::int32_t>(run); i < end; ++i) {
                    Format::Convert(sound.staging + index, work + 2 * i);
                    const std::int64_t whole = step.Advance();
                    index += static_cast<std::uint64_t>(whole) * Format::kFrameSize;
                    position += whole;
                }
                continue;
            }
        }
        Format::Convert(sound.staging + index, work + 2 * i);
        std::int64_t next = position + step.Advance();
        if (next >= length) [[unlikely]] {
            if (!loop) {
                sound.stagingIndex = index;
                sound.position = length;
                sound.fraction = 0;
                return i;
            }
            RewindSoundSource(sound, 0);
            step.Reset();
            position = 0;
            index = sound.stagingIndex;
            next %= length;
        }
        index += static_cast<std::uint64_t>(next - position) * Format::kFrameSize;
        position = next;
        ++i;
    }
    sound.stagingIndex = index;
    sound.position = position;
    sound.fraction = step.Fraction();
    return static_cast<std::int32_t>(kFramesPerBlock);
}

template <class Format>
std::int32_t PullFormat(SoundObject& sound, std::int64_t total, std::int16_t* work) {
    const StepPlan plan = PlanStep(sound.step, sound.fraction);
    const std::uint64_t mask = (std::uint64_t{1} << plan.bits) - 1;
    switch (plan.kind) {
        case StepKind::Unit:
            return PullWith<Format>(sound, total, work, UnitStep{});
        case StepKind::Exact:
            return PullWith<Format>(sound, total, work, FixedStep<false>{plan.fraction, plan.step, mask, plan.bits});
        case StepKind::Rounded:
            return PullWith<Format>(sound, total, work, FixedStep<true>{plan.fraction, plan.step, mask, plan.bits});
        case StepKind::Double:
            break;
    }
    return PullWith<Format>(sound, total, work, DoubleStep{sound.fraction, sound.step});
}

}  // namespace

std::int32_t PullResampledScalar(SoundObject& sound, std::int64_t total, std::int16_t* work) {
    const std::uint32_t fill = StagingFill(sound);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kFramesPerBlock); ++i) {
        if (sound.stagingIndex >= fill) RefillStaging(sound, total);
        ConvertStagedFrame(sound, work + 2 * i);
        sound.fraction += sound.step;
        const std::int64_t whole = Truncate(sound.fraction);
        std::int64_t next = sound.position + whole;
        sound.fraction -= static_cast<double>(whole);
        if (next >= sound.length) {
            if ((sound.flags & kSoundLoop) == 0) {
                sound.position = sound.length;
                sound.fraction = 0;
                // The block ends before the frame just converted: it is not counted, and a save
                // pads its place with silence.
                return i;
            }
            RewindSoundSource(sound, 0);
            next %= sound.length;
        }
        sound.stagingIndex += static_cast<std::uint64_t>(next - sound.position) * sound.frameSize;
        sound.position = next;
    }
    return static_cast<std::int32_t>(kFramesPerBlock);
}

std::int32_t PullResampled(SoundObject& sound, std::int64_t total, std::int16_t* work) {
    const std::uint32_t bits = sound.bitsPerSample;
    const std::uint32_t channels = sound.channels;
    if (sound.frameSize == bits / 8 * channels) {
        if (bits == 16 && channels == 2) return PullFormat<SourceFormat<16, 2>>(sound, total, work);
        if (bits == 16 && channels == 1) return PullFormat<SourceFormat<16, 1>>(sound, total, work);
        if (bits == 8 && channels == 2) return PullFormat<SourceFormat<8, 2>>(sound, total, work);
        if (bits == 8 && channels == 1) return PullFormat<SourceFormat<8, 1>>(sound, total, work);
    }
    // More than two channels, or a sample size no file gives: frame by frame.
    return PullResampledScalar(sound, total, work);
}

}  // namespace orv::services::sound
