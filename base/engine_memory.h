#pragma once
// The runtime's general heap, from which come the texts that commands hand out to programs and
// clients.
#include <cstddef>

namespace orv {

// The runtime's general heap. Texts that commands hand out come from here, and clients release
// them through slot 2 of their command table, which holds FreeEngineMemory.
void* AllocEngineMemory(std::size_t size);

// Releases a block of the runtime's heap; null does nothing.
void FreeEngineMemory(void* block);

// A copy of a zero-terminated text in the runtime's heap, for a command's text result.
char* CopyTextToEngineMemory(const char* text);

}  // namespace orv
