#pragma once
// Handing a text result to the caller: the text goes into a new block of the engine heap stored
// through the command's result cell. When the block cannot be allocated the cell is left as it is.

#include <cstddef>
#include <cstring>

#include "base/engine_memory.h"

namespace orv::text {

// A new block of length + 1 bytes with its last byte 0, stored in the cell; null when the cell is
// null or the block cannot be allocated (the cell then stays unchanged).
inline char* NewTextResult(char** result, std::size_t length) {
    if (result == nullptr) return nullptr;
    auto* block = static_cast<char*>(AllocEngineMemory(length + 1));
    if (block == nullptr) return nullptr;
    block[length] = '\0';
    *result = block;
    return block;
}

// The result holding `length` bytes copied from `bytes`.
inline void GiveText(char** result, const char* bytes, std::size_t length) {
    if (char* block = NewTextResult(result, length); block != nullptr && length > 0) std::memcpy(block, bytes, length);
}

// A text argument; null reads as the empty text.
inline const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace orv::text
