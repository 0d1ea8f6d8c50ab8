#pragma once
// DBO blocks as files: a whole file read into a new block, and a block written over a file.
#include <cstdint>

namespace orv::tolvane::dbo {

// Reads the whole file into a new std::malloc block. False when the file cannot be opened or read,
// or holds 4 GiB or more (a block's size is a DWORD).
bool LoadBlockFile(const char* path, unsigned char** block, std::uint32_t* size);

// Writes the block to a new temporary file beside `path` and renames it over `path`, so an
// existing file is replaced only once the new one is complete. False (the old file untouched) when
// it cannot be written, or for a non-empty block that is none.
bool SaveBlockFile(const char* path, const unsigned char* block, std::uint32_t size);

}  // namespace orv::tolvane::dbo
