#pragma once
// Reads a movie file: the plain ("FWS") and zlib-compressed ("CWS") forms. The header must be
// whole; a tag list that ends early or a damaged tag ends the reading there and the movie keeps what
// was read before it (frames it lacks are empty). Tags the player does not use are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/swf/movie.h"

namespace orv::platform::swf {

// The largest movie body read (after decompression).
inline constexpr std::size_t kMaxMovieBytes = 64u << 20;

// False with a reason in `error` when the bytes are not a movie this player reads.
bool ReadMovie(const std::uint8_t* data, std::size_t size, Movie& out, std::string* error);
bool ReadMovieFile(const std::string& path, Movie& out, std::string* error);

}  // namespace orv::platform::swf
