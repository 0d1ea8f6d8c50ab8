#pragma once
// The Ogg Vorbis encoder of one save: 2 channels at 44,100 Hz, variable bit rate, written page by
// page to the save's file.
#include <cstdint>

#include "services/files/file_object.h"

namespace orv::services::sound {

struct OggEncoder;

// Sets the encoder up at quality 0.0..1.0 and writes the three header packets' pages; null when
// libvorbis refuses the settings or memory runs out.
OggEncoder* StartOggEncoder(FileObject* file, float quality);
// Encodes `frames` 16-bit stereo frames (0: the end of the stream) and writes the pages that are
// complete. True once the end-of-stream page has been written.
bool EncodeOggFrames(OggEncoder* encoder, FileObject* file, const std::int16_t* frames, std::int32_t count);
// Clears the stream, block, analysis, comment and information state and frees the encoder.
void ReleaseOggEncoder(OggEncoder* encoder);

// The serial number of a new stream: from a generator of the encoder's own, so that saving never
// touches the program's random numbers.
std::int32_t NextOggSerial();

}  // namespace orv::services::sound
