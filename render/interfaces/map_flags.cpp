/*
 * Judges map requests and turns them into Direct3D 9 lock flags by bit tests alone.
 */
#include "render/interfaces/map_flags.h"

namespace orv::render {

bool IsMapRequestAllowed(std::uint32_t flags) {
    // Only zero counts as empty; kMapDoNotWait alone passes.
    if (flags == 0) return false;
    const bool discard = (flags & kMapWriteDiscard) != 0;
    const bool noOverwrite = (flags & kMapWriteNoOverwrite) != 0;
    if ((flags & kMapRead) && (discard || noOverwrite)) return false;
    return !(discard && noOverwrite);
}

// Write with discard, 4 | 8, gives 0x2000; read, 2, gives 0x10.
std::uint32_t MapFlagsToD3D9Lock(std::uint32_t flags) {
    std::uint32_t lock = (flags & kMapWrite) ? 0 : kLockReadOnly;
    if (flags & kMapWriteDiscard) lock |= kLockDiscard;
    if (flags & kMapWriteNoOverwrite) lock |= kLockNoOverwrite;
    return lock;
}

}  // namespace orv::render
