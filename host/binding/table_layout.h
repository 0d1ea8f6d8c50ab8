#pragma once
// The layout of every command table, shared by the runtime, the catalogue generator, plug-ins and
// compiled programs: word 0 the bind flags, word 1 the client's command count, word 2 the free
// function, words 3 to 9 reserved, word 10 + i the entry of command i.
#include <cstdint>

namespace orv::host {

inline constexpr std::uint32_t kFreeFunctionSlot = 2;
inline constexpr std::uint32_t kFirstCommandSlot = 10;

// Bind flag bits, taken from the first command table bound. A word with none of them but another bit
// set (kBindBare) asks for the bare entries; 0, or kBindThreadSafe alone, gets validating entries.
inline constexpr std::uintptr_t kBindBare = 1;
inline constexpr std::uintptr_t kBindValidating = 2;   // validating entries, strict handle checks
inline constexpr std::uintptr_t kBindQuietProbes = 4;  // validating entries whose checks fail quietly
inline constexpr std::uintptr_t kBindThreadSafe = 8;   // every command under the command lock

}  // namespace orv::host
