#pragma once
// Sound files: WAV (the 44-byte canonical header, PCM of 8 or 16 bits) and Ogg Vorbis.
#include <cstdint>

#include "services/files/file_object.h"
#include "services/sound/objects/sound_object.h"

namespace orv::services::sound {

// A WAV whose data is larger than this is read from its file while it plays.
inline constexpr std::uint32_t kStreamingThreshold = 102400;
inline constexpr std::uint32_t kWavHeaderBytes = 44;
// The most 44,100 Hz 16-bit stereo frames a WAV file holds whole below 2 GB (header included):
// file sizes and positions are 32-bit and signed, so no file of the engine reaches 2 GB.
inline constexpr std::int64_t kMaxWavFileFrames = (std::int64_t{0x7FFFFFFF} - kWavHeaderBytes) / 4;

// What a WAV header gives, after its checks.
struct WavFormat {
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
};

// Reads the 44-byte header: "RIFF", "WAVE", "fmt " of 16 bytes, PCM, "data". False for any other
// header, and for formats no sound can play: no channels, a rate of 0, samples of other than 8 or
// 16 bits, or frames too large for the mixer's staging block.
bool ParseWavHeader(const std::uint8_t* header, WavFormat& format);

// Loads the file into the sound as its source (by the extension "wav" or "ogg", any case), opening
// the sound device first. False when the file is missing, unreadable, of another kind, holds no
// whole frame, or the device cannot be opened; the sound is then left for its creator to destroy.
// `forceStream` reads any WAV, an empty one included, from its file.
bool LoadSoundFile(SoundObject& sound, const char* path, bool forceStream);

// The 44-byte header of a 44,100 Hz 16-bit stereo WAV of `frames` frames; whether it was written.
bool WriteWavHeader(FileObject* file, std::uint32_t frames);

}  // namespace orv::services::sound
