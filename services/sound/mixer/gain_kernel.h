#pragma once
// The SIMD form of the gain chain, for gains within 0..4 and a pan within -1..1. Every value of
// the chain is then a whole number below 2^26 (16-bit samples, four gains of at most 4, a mono sum
// and a pan move), so doubles hold it exactly, each product is the reference's double product,
// and the truncating conversion to 32 bits is the reference's truncation to 64 bits. A mixed
// sample is added in 32 bits and the conversion to 16 bits saturates: the reference's clamp.
//
// The kernel is written once over a set of vector operations (`Ops`) and compiled for SSE2 (the
// x86-64 baseline) and, in a file of its own built for it, for AVX2. Everything here has internal
// linkage, so that no function compiled for AVX2 can stand in for the baseline one.
#include <cstdint>

namespace orv::services::sound {

// The chain of one block with its gains of 1 (which change nothing) left out: the scale stages
// in order, with the mono fold and the pan between stage `midAt - 1` and stage `midAt`.
struct SimdChain {
    double scales[4][2] = {};  // (left, right) of each stage
    int count = 0;
    int midAt = 0;  // 0 when there is no mono fold and no pan
    bool mono = false;
    int panSign = 0;       // -1: right moves into left; 1: left moves into right
    double panFactor = 0;  // pan for -1, -pan for 1: moved = trunc(source * panFactor)
};

// Runs the chain over `frames` frames (a multiple of 4), adding into `into` or storing there.
void RunSimdChainSse2(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                      bool mix);
void RunSimdChainAvx2(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                      bool mix);

namespace {

// Four frames at a time: `Ops::Frames` holds them as doubles (left, right, left, right, ...).
// `OneStage`: the chain is its mono fold and pan (if any) and then a single scale stage, whose gains
// stay in a register (most sounds: a volume, perhaps a pan).
template <class Ops, bool Mono, int PanSign, bool Mix, bool OneStage>
void RunSimdChainWith(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames) {
    const auto panFactor = Ops::Splat(chain.panFactor);
    const auto panSigns = PanSign < 0 ? Ops::Pair(0.0, -0.0) : Ops::Pair(-0.0, 0.0);
    const auto firstGains = Ops::Gains(chain.scales[0]);
    const int count = chain.count;
    const int midAt = chain.midAt;
    for (std::int32_t i = 0; i < frames; i += 4) {
        typename Ops::Frames v = Ops::Load(from + 2 * i);
        int s = 0;
        if constexpr (!OneStage)
            for (; s < midAt; ++s) Ops::Scale(v, Ops::Gains(chain.scales[s]));
        // left = right = left + right
        if constexpr (Mono) Ops::Mono(v);
        // moved = trunc(right * pan); left += moved; right -= moved (PanSign -1), or
        // moved = trunc(-pan * left); right += moved; left -= moved (PanSign 1)
        if constexpr (PanSign != 0) Ops::template Pan<PanSign>(v, panFactor, panSigns);
        // The last stage's truncation is the conversion to 32 bits.
        if constexpr (OneStage) {
            Ops::template Store<Mix>(Ops::ScaledToInt(v, firstGains), into + 2 * i);
        } else {
            for (; s < count - 1; ++s) Ops::Scale(v, Ops::Gains(chain.scales[s]));
            const auto whole = s < count ? Ops::ScaledToInt(v, Ops::Gains(chain.scales[s])) : Ops::ToInt(v);
            Ops::template Store<Mix>(whole, into + 2 * i);
        }
    }
}

template <class Ops, bool Mono, int PanSign>
void RunSimdChainMix(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                     bool mix) {
    const bool oneStage = chain.midAt == 0 && chain.count == 1;
    if (mix && oneStage) return RunSimdChainWith<Ops, Mono, PanSign, true, true>(chain, from, into, frames);
    if (mix) return RunSimdChainWith<Ops, Mono, PanSign, true, false>(chain, from, into, frames);
    if (oneStage) return RunSimdChainWith<Ops, Mono, PanSign, false, true>(chain, from, into, frames);
    RunSimdChainWith<Ops, Mono, PanSign, false, false>(chain, from, into, frames);
}

template <class Ops>
void RunSimdChainOps(const SimdChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames,
                     bool mix) {
    if (chain.mono) {
        if (chain.panSign < 0) return RunSimdChainMix<Ops, true, -1>(chain, from, into, frames, mix);
        if (chain.panSign > 0) return RunSimdChainMix<Ops, true, 1>(chain, from, into, frames, mix);
        return RunSimdChainMix<Ops, true, 0>(chain, from, into, frames, mix);
    }
    if (chain.panSign < 0) return RunSimdChainMix<Ops, false, -1>(chain, from, into, frames, mix);
    if (chain.panSign > 0) return RunSimdChainMix<Ops, false, 1>(chain, from, into, frames, mix);
    return RunSimdChainMix<Ops, false, 0>(chain, from, into, frames, mix);
}

}  // namespace
}  // namespace orv::services::sound
