#pragma once
// The gains one sound's converted frames go through before they are mixed or saved: master
// channel volumes, then (for a sound with effects or a pan) the sound's channel volumes, mono
// fold, pan and volumes, then the master volumes. Every product is taken in double and truncated
// toward zero before the next one.
#include <cstdint>

namespace orv::services::sound {

struct GainChain {
    double masterChannelLeft = 1, masterChannelRight = 1;
    double channelLeft = 1, channelRight = 1;
    double volumeLeft = 1, volumeRight = 1;
    double masterLeft = 1, masterRight = 1;
    double pan = 0;
    bool perSound = false;
    bool mono = false;

    // Gains up to 1000 keep every product of 16-bit samples far inside 64 bits, so the chain
    // needs no saturation; larger ones (or not-a-number) take the saturating form.
    bool Bounded() const;
    // Gains up to 4 keep every value of the chain, and its sum with a mixed sample, inside 32
    // bits: the range of the SIMD form.
    bool InSimdRange() const;
};

// The forms the chain runs in: the scalar reference, frame by frame, and the SIMD kernels for SSE2
// (every x86-64 processor) and AVX2 (gain_kernel.h), which give the same samples bit for bit.
enum class GainKernel { Scalar, Sse2, Avx2 };

// AVX2 where the processor has it, else SSE2.
GainKernel FastestGainKernel();

// Runs the chain over `frames` frames of `from`, adding them into `into` with saturation after
// the addition (mix) or storing them there clamped (`into` may be `from`). A SIMD kernel (one the
// processor has) runs where the gains are within its range, the scalar form elsewhere and for the
// last frames of a count that is not a multiple of 4.
void RunGainChainWith(GainKernel kernel, const GainChain& chain, const std::int16_t* from, std::int16_t* into,
                      std::int32_t frames, bool mix);

// The same with the fastest kernel: the mixer's and the savers' form.
void RunGainChain(const GainChain& chain, const std::int16_t* from, std::int16_t* into, std::int32_t frames, bool mix);

}  // namespace orv::services::sound
