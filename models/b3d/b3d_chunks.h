#pragma once
// The chunk walk of a B3D file: the first chunk must be BB3D with a version below 100; every chunk's
// fields are read, then what is left of it as child chunks. Tags compare upper-cased; unknown tags,
// and ANIM, BONE and KEYS in a static load, are skipped whole. A child chunk must fit in what is
// left of its parent and of the file, a field in what is left of its chunk, and the node nesting
// and animation lengths stay within the model limits; anything else fails the parse.
#include "models/b3d/b3d_records.h"
#include "models/b3d/b3d_stream.h"

namespace orv::models::b3d {

// Reads the whole file into the load's records (scratch key tracks included in an animated load).
// False on any refusal; the records read so far stay in the load for it to free.
bool ParseB3dFile(B3dStream& stream, B3dLoad& load);

// The four letters of a tag with a to z turned into capitals, as a little-endian word.
std::uint32_t UpperTag(const std::uint8_t tag[4]);
constexpr std::uint32_t B3dTag(const char (&name)[5]) {
    return std::uint32_t(std::uint8_t(name[0])) | std::uint32_t(std::uint8_t(name[1])) << 8 |
           std::uint32_t(std::uint8_t(name[2])) << 16 | std::uint32_t(std::uint8_t(name[3])) << 24;
}

}  // namespace orv::models::b3d
