#pragma once
// The per-sound pipeline that the mixer, the savers and conversions share: frames are pulled from
// a sound's source and converted to 44,100 Hz 16-bit stereo in the output's work block, then run
// through the gain chain and either added into the mix block or left in the work block.
#include <cstdint>

#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

// Produces up to 512 output frames of the sound into the work block; how many (0 when none). A
// sound that is not looping and reaches its end leaves the play list and rewinds (unless busy).
std::int32_t PullSoundFrames(SoundObject& sound);

// Runs the gain chain over `frames` frames of the work block: master channel volumes, then (for
// sounds with effects or a pan) the sound's channel volumes, mono fold, pan and volumes, then the
// master volumes. With `mix`, adds them into the mix block with saturation (and fills the sound's
// cache first); without, leaves them clamped in the work block.
void ApplySoundEffects(SoundObject& sound, std::int32_t frames, bool mix);

// Reads `frames` frames of the source at its read offset into `destination` and advances the
// offset; bytes the source does not have (its end, a file that is gone) read as silence.
void ReadSoundSource(SoundObject& sound, std::uint8_t* destination, std::int64_t frames);

// Moves the source to `frame` and empties the staging block, whatever the sound's state.
void RewindSoundSource(SoundObject& sound, std::int64_t frame);

}  // namespace orv::services::sound
