// The gain chain's SIMD kernel for AVX2: two frames per register. This file alone is compiled
// with -mavx2 and is called only when the processor has AVX2.

#include <immintrin.h>

#include "services/sound/mixer/gain_kernel.h"

namespace orv::services::sound {
namespace {

struct Avx2Ops {
    struct Frames {
        __m256d f[2];  // (left, right, left, right) of frames 0 and 1, then of frames 2 and 3
    };
    struct Whole {
        __m128i low, high;  // the four frames as 32-bit (left, right) pairs
    };

    static __m256d Splat(double value) { return _mm256_set1_pd(value); }
    static __m256d Pair(double left, double right) { return _mm256_setr_pd(left, right, left, right); }
    static __m256d Gains(const double* gains) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(gains)); }
    static __m256d Truncated(__m256d value) { return _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(value)); }

    static Frames Load(const std::int16_t* from) {
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        return {{_mm256_cvtepi32_pd(_mm_cvtepi16_epi32(samples)),
                 _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_srli_si128(samples, 8)))}};
    }
    static void Scale(Frames& v, __m256d g) {
        v.f[0] = Truncated(_mm256_mul_pd(v.f[0], g));
        v.f[1] = Truncated(_mm256_mul_pd(v.f[1], g));
    }
    static void Mono(Frames& v) {
        v.f[0] = _mm256_add_pd(v.f[0], _mm256_permute_pd(v.f[0], 0b0101));
        v.f[1] = _mm256_add_pd(v.f[1], _mm256_permute_pd(v.f[1], 0b0101));
    }
    template <int Sign>
    static void Pan(Frames& v, __m256d factor, __m256d signs) {
        // Each frame's right sample (Sign -1) or left sample (Sign 1) in both of its places.
        constexpr int kSource = Sign < 0 ? 0b1111 : 0b0000;
        const __m256d moved0 = Truncated(_mm256_mul_pd(_mm256_permute_pd(v.f[0], kSource), factor));
        const __m256d moved1 = Truncated(_mm256_mul_pd(_mm256_permute_pd(v.f[1], kSource), factor));
        v.f[0] = _mm256_add_pd(v.f[0], _mm256_xor_pd(moved0, signs));
        v.f[1] = _mm256_add_pd(v.f[1], _mm256_xor_pd(moved1, signs));
    }
    static Whole ScaledToInt(const Frames& v, __m256d g) {
        return {_mm256_cvttpd_epi32(_mm256_mul_pd(v.f[0], g)), _mm256_cvttpd_epi32(_mm256_mul_pd(v.f[1], g))};
    }
    static Whole ToInt(const Frames& v) { return {_mm256_cvttpd_epi32(v.f[0]), _mm256_cvttpd_epi32(v.f[1])}; }
    template <bool Mix>
    static void Store(Whole w, std::int16_t* into) {
        auto* target = reinterpret_cast<__m128i*>(into);
        if constexpr (Mix) {
            const __m128i mixed = _mm_loadu_si128(target);
            w.low = _mm_add_epi32(w.low, _mm_cvtepi16_epi32(mixed));
            w.high = _mm_add_epi32(w.high, _mm_cvtepi16_epi32(_mm_srli_si128(mixed, 8)));
        }
        _mm_storeu_si128(target, _mm_packs_epi32(w.low, w.high));
    }
};

}  // namespace

void RunSimdChainAvx2(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                      bool mix) {
    RunSimdChainOps<Avx2Ops>(chain, from, into, frames, mix);
}

}  // namespace orv::services::sound
