/*
 * Puts malloc and free behind one pair of functions, which the text copy uses too.
 */
#include "base/engine_memory.h"

#include <cstdlib>
#include <cstring>

namespace orv {

// A size of 0 asks for one byte, so null means only failure.
void* AllocEngineMemory(std::size_t size) { return std::malloc(size ? size : 1); }

void FreeEngineMemory(void* block) { std::free(block); }

char* CopyTextToEngineMemory(const char* text) {
    std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocEngineMemory(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace orv
