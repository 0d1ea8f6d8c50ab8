#pragma once
// The bits of a map request on a buffer or texture, which combinations are refused, and what a
// request becomes as Direct3D 9 lock flags.
#include <cstdint>

namespace orv::render {

inline constexpr std::uint32_t kMapDoNotWait = 1;
inline constexpr std::uint32_t kMapRead = 2;
inline constexpr std::uint32_t kMapWrite = 4;
inline constexpr std::uint32_t kMapWriteDiscard = 8;
inline constexpr std::uint32_t kMapWriteNoOverwrite = 16;

// Answers of Map: mapped; refused or failed; the GPU still uses the resource. Callers treat every
// answer but kMapped as not mapped.
inline constexpr std::int32_t kMapped = 1;
inline constexpr std::int32_t kMapFailed = 0;
inline constexpr std::int32_t kMapStillDrawing = -1;

// False for the requests that are refused before any device is asked: no bit at all, read together
// with discard or no-overwrite, and discard together with no-overwrite.
bool IsMapRequestAllowed(std::uint32_t flags);

// Direct3D 9 lock flags (the platform's values).
inline constexpr std::uint32_t kLockReadOnly = 0x10;
inline constexpr std::uint32_t kLockNoOverwrite = 0x1000;
inline constexpr std::uint32_t kLockDiscard = 0x2000;

// A request as Direct3D 9 lock flags: read-only unless the write bit is set, discard and
// no-overwrite passed on; the do-not-wait bit is not.
std::uint32_t MapFlagsToD3D9Lock(std::uint32_t flags);

}  // namespace orv::render
