/*
 * Applies gains, mono and pan to 16-bit stereo frames and either stores the result or adds it to
 * what the target holds. RunGainChainWith chooses the arithmetic by the range of the gains: SIMD
 * for small ones, plain scalar for moderate ones, saturating scalar for the rest. The SIMD path
 * first turns the chain into a plan without the gains of 1, runs it over groups of four frames and
 * leaves the remainder to the scalar loop. Products are cut to whole numbers after each gain, so
 * the order of the stages is part of the result and has to be the same in both forms.
 */
#include "services/sound/mixer/gain_chain.h"

#include <cpuid.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "services/sound/mixer/gain_kernel.h"
#include "services/sound/mixer/sample_math.h"

namespace orv::services::sound {
namespace {

// The plain cast is undefined for a NaN or a value outside 64 bits, so that form may only run on
// chains that Bounded or InSimdRange has accepted.
template <bool Saturate>
std::int64_t Product(double value) {
    if constexpr (Saturate)
        return Truncate(value);
    else
        return static_cast<std::int64_t>(value);
}

// Reads both samples of a frame before writing either, so `from` and `into` may be the same
// buffer.
template <bool Saturate>
void RunScalar(const GainChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames, bool mix) {
    for (std::int32_t i = 0; i < frames; ++i) {
        // Cut toward zero in the plain form: 101 * 0.5 gives 50, and -101 * 0.5 gives -50.
        std::int64_t left = Product<Saturate>(from[2 * i] * chain.masterChannelLeft);
        std::int64_t right = Product<Saturate>(from[2 * i + 1] * chain.masterChannelRight);
        if (chain.perSound) {
            left = Product<Saturate>(static_cast<double>(left) * chain.channelLeft);
            right = Product<Saturate>(static_cast<double>(right) * chain.channelRight);
            // The sum, not the average: 100 and 50 become 150 on both sides. Clamping waits until
            // the end of the chain.
            if (chain.mono) left = right = left + right;
            if (chain.pan < 0) {
                // The moved amount is cut once and used on both sides, so left + right stays the
                // same. With pan -0.5 and 100 on both sides, moved is -50, giving left 50 and
                // right 150.
                const std::int64_t moved = Product<Saturate>(static_cast<double>(right) * chain.pan);
                left += moved;
                right -= moved;
            } else if (chain.pan > 0) {
                const std::int64_t moved = Product<Saturate>(-chain.pan * static_cast<double>(left));
                right += moved;
                left -= moved;
            }
            left = Product<Saturate>(static_cast<double>(left) * chain.volumeLeft);
            right = Product<Saturate>(static_cast<double>(right) * chain.volumeRight);
        }
        left = Product<Saturate>(static_cast<double>(left) * chain.masterLeft);
        right = Product<Saturate>(static_cast<double>(right) * chain.masterRight);
        // Saturation after every sound's addition: the order of the play list matters when the
        // sum overflows.
        if (mix) {
            left += into[2 * i];
            right += into[2 * i + 1];
        }
        into[2 * i] = Clamp16(left);
        into[2 * i + 1] = Clamp16(right);
    }
}

// ---- The SIMD form (gain_kernel.h) -----------------------------------------------------------

constexpr double kSimdGainLimit = 4;

// SSE2: one frame per register.
struct Sse2Ops {
    // Left is in the low half of each register and right in the high half.
    struct Frames {
        __m128d f[4];
    };
    struct Whole {
        __m128i low, high;  // the four frames as 32-bit (left, right) pairs
    };

    static __m128d Splat(double value) { return _mm_set1_pd(value); }
    static __m128d Pair(double left, double right) { return _mm_setr_pd(left, right); }
    static __m128d Gains(const double* gains) { return _mm_loadu_pd(gains); }
    // Goes through 32-bit integers to cut toward zero as the scalar cast does. A value beyond 32
    // bits would come out wrong, hence the gain limit in InSimdRange.
    static __m128d Truncated(__m128d value) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(value)); }

    static Frames Load(const std::int16_t* from) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        // Doubling a sample into both halves of a 32-bit lane and shifting right arithmetically
        // extends its sign: FFFE becomes FFFEFFFE, then FFFFFFFE, still -2.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(samples, samples), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(samples, samples), 16);
        return {{_mm_cvtepi32_pd(low), _mm_cvtepi32_pd(_mm_shuffle_epi32(low, 0xEE)), _mm_cvtepi32_pd(high),
                 _mm_cvtepi32_pd(_mm_shuffle_epi32(high, 0xEE))}};
    }
    static void Scale(Frames& v, __m128d g) {
#pragma GCC unroll 4
        for (__m128d& frame : v.f) frame = Truncated(_mm_mul_pd(frame, g));
    }
    static void Mono(Frames& v) {
#pragma GCC unroll 4
        // The shuffle swaps left and right, so both halves receive the sum. Whole numbers are
        // added, so no cut is needed.
        for (__m128d& frame : v.f) frame = _mm_add_pd(frame, _mm_shuffle_pd(frame, frame, 1));
    }
    // The source is right for a negative Sign and left otherwise. To match RunScalar, `signs` must
    // negate the right half for a negative Sign and the left half otherwise.
    template <int Sign>
    static void Pan(Frames& v, __m128d factor, __m128d signs) {
#pragma GCC unroll 4
        for (__m128d& frame : v.f) {
            const __m128d source = Sign < 0 ? _mm_unpackhi_pd(frame, frame) : _mm_unpacklo_pd(frame, frame);
            frame = _mm_add_pd(frame, _mm_xor_pd(Truncated(_mm_mul_pd(source, factor)), signs));
        }
    }
    // Joins the last gain with the conversion to integers, which saves the way back to double that
    // Scale takes.
    static Whole ScaledToInt(const Frames& v, __m128d g) {
        return {_mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(v.f[0], g)), _mm_cvttpd_epi32(_mm_mul_pd(v.f[1], g))),
                _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(v.f[2], g)), _mm_cvttpd_epi32(_mm_mul_pd(v.f[3], g)))};
    }
    static Whole ToInt(const Frames& v) {
        return {_mm_unpacklo_epi64(_mm_cvttpd_epi32(v.f[0]), _mm_cvttpd_epi32(v.f[1])),
                _mm_unpacklo_epi64(_mm_cvttpd_epi32(v.f[2]), _mm_cvttpd_epi32(v.f[3]))};
    }
    // Adds in 32 bits and saturates once, when packing, as the scalar loop does. A scaled 40000 on
    // top of -10000 gives 30000; clamping it first would give 22767.
    template <bool Mix>
    static void Store(Whole w, std::int16_t* into) {
        auto* target = reinterpret_cast<__m128i*>(into);
        if constexpr (Mix) {
            const __m128i mixed = _mm_loadu_si128(target);
            w.low = _mm_add_epi32(w.low, _mm_srai_epi32(_mm_unpacklo_epi16(mixed, mixed), 16));
            w.high = _mm_add_epi32(w.high, _mm_srai_epi32(_mm_unpackhi_epi16(mixed, mixed), 16));
        }
        _mm_storeu_si128(target, _mm_packs_epi32(w.low, w.high));
    }
};

// Gains stay separate and in order because of the cut after each: 3 * 0.5 * 2 gives 1, then 2,
// where a merged gain of 1 would give 3.
SimdChain PlanSimdChain(const GainChain& chain) {
    SimdChain plan;
    auto scale = [&plan](double left, double right) {
        // Whole samples times 1 do not change, so the step can go. Both sides must be 1; a pair
        // such as 1 and 0.5 stays.
        if (left == 1 && right == 1) return;
        plan.scales[plan.count][0] = left;
        plan.scales[plan.count][1] = right;
        ++plan.count;
    };
    scale(chain.masterChannelLeft, chain.masterChannelRight);
    if (chain.perSound) {
        scale(chain.channelLeft, chain.channelRight);
        plan.mono = chain.mono;
        plan.panSign = chain.pan < 0 ? -1 : chain.pan > 0 ? 1 : 0;
        // Negative for either direction, so -0.5 and 0.5 both give -0.5; panSign carries the
        // direction.
        plan.panFactor = chain.pan < 0 ? chain.pan : -chain.pan;
        // Counts the scales that come before mono and pan, so it must be taken before the volume
        // is added. With channel gains of 0.5 as the only earlier scale it is 1.
        if (plan.mono || plan.panSign != 0) plan.midAt = plan.count;
        scale(chain.volumeLeft, chain.volumeRight);
    }
    scale(chain.masterLeft, chain.masterRight);
    return plan;
}

// Expects a chain that has passed InSimdRange.
void RunSimd(GainKernel kernel, const GainChain& chain, const std::int16_t* from, std::int16_t* into,
             std::int32_t frames, bool mix) {
    const SimdChain plan = PlanSimdChain(chain);
    // A block of 1023 frames runs 1020 here and 3 in the scalar loop.
    const std::int32_t whole = frames - frames % 4;
    if (plan.count == 0 && !plan.mono && plan.panSign == 0) {
        // Every gain 1: the samples as they are, added with saturation.
        if (mix) {
            for (std::int32_t i = 0; i < whole; i += 4) {
                auto* target = reinterpret_cast<__m128i*>(into + 2 * i);
                const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * i));
                // Unscaled samples already fit 16 bits, so one saturating add gives the same as
                // adding wide and clamping.
                _mm_storeu_si128(target, _mm_adds_epi16(_mm_loadu_si128(target), samples));
            }
        } else if (into != from) {
            // Skipped when the buffers are the same, as memcpy does not allow overlap.
            std::memcpy(into, from, static_cast<std::size_t>(whole) * 2 * sizeof(std::int16_t));
        }
    } else if (kernel == GainKernel::Avx2) {
        RunSimdChainAvx2(plan, from, into, whole, mix);
    } else {
        RunSimdChainSse2(plan, from, into, whole, mix);
    }
    // The last frames of a block that is not a multiple of 4, one by one.
    RunScalar<false>(chain, from + 2 * whole, into + 2 * whole, frames - whole, mix);
}

}  // namespace

void RunSimdChainSse2(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                      bool mix) {
    RunSimdChainOps<Sse2Ops>(chain, from, into, frames, mix);
}

// Within these limits a sample reaches at most 32768 * 1000^4, doubled by mono and again by pan:
// about 1.3e17, well inside 64 bits. The negated test also turns away a NaN.
bool GainChain::Bounded() const {
    for (double gain : {masterChannelLeft, masterChannelRight, channelLeft, channelRight, volumeLeft, volumeRight,
                        masterLeft, masterRight})
        if (!(gain >= 0 && gain <= 1000)) return false;
    return pan >= -1 && pan <= 1;
}

// The same reckoning with gains up to 4: 32768 * 4^4 * 2 * 2 = 33,554,432, which fits the 32-bit
// conversions with room for the mixed sample.
bool GainChain::InSimdRange() const {
    for (double gain : {masterChannelLeft, masterChannelRight, channelLeft, channelRight, volumeLeft, volumeRight,
                        masterLeft, masterRight})
        if (!(gain >= 0 && gain <= kSimdGainLimit)) return false;
    return pan >= -1 && pan <= 1;
}

namespace {

// Whether the processor has AVX2 and the system saves the 256-bit registers it uses, asked at the
// first mix. __builtin_cpu_supports would link the compiler run-time's processor survey, a
// constructor that asks the processor everything at every program's start (where a virtual
// machine turns each question into an exit to the host).
bool ProcessorRunsAvx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // The OSXSAVE bit must be checked before xgetbv, which is an invalid instruction without it.
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
    unsigned stateLow = 0, stateHigh = 0;
    __asm__ volatile("xgetbv" : "=a"(stateLow), "=d"(stateHigh) : "c"(0));
    constexpr unsigned kSseAndAvxState = 0x6;  // XCR0 bits 1 and 2: the XMM and YMM registers
    if ((stateLow & kSseAndAvxState) != kSseAndAvxState) return false;
    // The call returns 0 when leaf 7 does not exist, so b is only tested once it has been filled.
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

}  // namespace

// The static is initialised once, even with several threads calling. SSE2 needs no test, being
// part of x86-64.
GainKernel FastestGainKernel() {
    static const GainKernel fastest = ProcessorRunsAvx2() ? GainKernel::Avx2 : GainKernel::Sse2;
    return fastest;
}

// A gain of 4 may use SIMD, 4.5 takes the plain scalar loop, and 1001, a negative gain or a pan
// outside -1..1 the saturating one. Asking for Scalar rules out SIMD but keeps the split between
// the two scalar forms.
void RunGainChainWith(GainKernel kernel, const GainChain& chain, const std::int16_t* from, std::int16_t* into,
                      std::int32_t frames, bool mix) {
    if (kernel != GainKernel::Scalar && chain.InSimdRange())
        RunSimd(kernel, chain, from, into, frames, mix);
    else if (chain.Bounded())
        RunScalar<false>(chain, from, into, frames, mix);
    else
        RunScalar<true>(chain, from, into, frames, mix);
}

void RunGainChain(const GainChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames, bool mix) {
    RunGainChainWith(FastestGainKernel(), chain, from, into, frames, mix);
}

}  // namespace orv::services::sound
