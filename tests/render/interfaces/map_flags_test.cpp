/*
 * Runs a table of flag combinations through two functions, the check whether a map request is
 * allowed and its translation to Direct3D 9 lock flags. Refused rows carry expected lock bits too,
 * so the translation must not depend on the verdict: read with discard is refused, yet still gives
 * read-only plus discard.
 */
#include "render/interfaces/map_flags.h"

#include <gtest/gtest.h>

namespace orv::render {
namespace {

TEST(MapFlags, RefusedCombinationsAndDirect3D9LockFlags) {
    // Discard and no-overwrite exclude each other, and adding the write bit does not make read
    // with discard acceptable.
    const struct {
        std::uint32_t flags;
        bool allowed;
        std::uint32_t lock;
    } cases[] = {
        {0, false, kLockReadOnly},
        {kMapDoNotWait, true, kLockReadOnly},
        {kMapRead, true, kLockReadOnly},
        {kMapWrite, true, 0},
        {kMapRead | kMapWrite, true, 0},
        {kMapWrite | kMapWriteDiscard, true, kLockDiscard},
        {kMapWrite | kMapWriteNoOverwrite, true, kLockNoOverwrite},
        {kMapDoNotWait | kMapWrite | kMapWriteDiscard, true, kLockDiscard},
        // Without the write bit Direct3D 9 locks read-only, whatever else is asked.
        {kMapWriteDiscard, true, kLockReadOnly | kLockDiscard},
        {kMapWriteNoOverwrite, true, kLockReadOnly | kLockNoOverwrite},
        {kMapRead | kMapWriteDiscard, false, kLockReadOnly | kLockDiscard},
        {kMapRead | kMapWriteNoOverwrite, false, kLockReadOnly | kLockNoOverwrite},
        {kMapWrite | kMapWriteDiscard | kMapWriteNoOverwrite, false, kLockDiscard | kLockNoOverwrite},
        {kMapRead | kMapWrite | kMapWriteDiscard, false, kLockDiscard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(IsMapRequestAllowed(c.flags), c.allowed);
        EXPECT_EQ(MapFlagsToD3D9Lock(c.flags), c.lock);
    }
}

}  // namespace
}  // namespace orv::render
