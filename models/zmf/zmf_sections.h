#pragma once
// The section readers of the header area: the record-size table, the table headers of every
// section with their checks, and the scene roots with their worlds.
#include <cstdint>

#include "models/zmf/zmf_reader.h"

namespace orv::models::zmf {

// Reads the chunk of the section whose header the search left pending, checks it and keeps what
// it says in the reader; sections 10 to 12 and unknown numbers are refused.
bool ReadSection(ZmfReader& reader, std::uint32_t section);

}  // namespace orv::models::zmf
