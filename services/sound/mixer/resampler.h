#pragma once
// The resampler: a zero-order hold that turns a sound's source frames (8 or 16 bits, any channel
// count, any rate and speed) into 44,100 Hz 16-bit stereo frames. Each output frame takes the
// source frame at the current position; channel c takes source channel min(c, channels - 1) and
// 8-bit unsigned samples are widened to 16 bits. The position then moves by the sound's step: the
// fraction adds the step in double arithmetic and its whole part moves the position.
#include <cstdint>

#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

// Produces up to one mix block of frames at `work` (room for kFramesPerBlock frames); how many.
// A looping sound wraps to its start; one that ends leaves its position at its end and fraction
// 0, and the count stops before the frame that reached the end (that frame is still written).
// `total` is the source's size in bytes. The routine is chosen once per block, specialised on the
// sample size, the channel count and how the position steps (by whole frames, in exact fixed point,
// in fixed point with the rounding of a double sum, or in double arithmetic), and keeps the
// position in locals; the frames and the sound's state it leaves are those of
// PullResampledScalar, bit for bit.
std::int32_t PullResampled(SoundObject& sound, std::int64_t total, std::int16_t* work);

// The same, frame by frame on the sound's own fields in double arithmetic: the reference every
// specialised routine reproduces.
std::int32_t PullResampledScalar(SoundObject& sound, std::int64_t total, std::int16_t* work);

}  // namespace orv::services::sound
