#pragma once
// Ogg Vorbis sources, decoded while they play through the Vorbis file layer: 16-bit signed
// little-endian frames of the stream's own rate and channels.
#include <cstdint>
#include <string>

#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

// Opens the file as the sound's source and takes its format; false (nothing kept) when it is no
// Ogg Vorbis file, cannot be seeked, or its format is unusable.
bool OpenOggSource(SoundObject& sound, const std::string& path);
// Decodes up to `bytes` bytes; how many came (fewer at the end of the stream or at an error).
std::uint64_t ReadOggBytes(SoundObject& sound, std::uint8_t* destination, std::uint64_t bytes);
// Moves the decoder to the frame.
void SeekOggFrame(SoundObject& sound, std::int64_t frame);
// Moves the decoder on by `frames` frames without decoding them for the caller.
void SkipOggFrames(SoundObject& sound, std::int64_t frames);
// Releases the decoder.
void CloseOggSource(SoundObject& sound);

}  // namespace orv::services::sound
