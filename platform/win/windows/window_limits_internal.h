#pragma once
// How large a window may be. Internal to platform/win.
#include "platform/gdi/surface.h"

namespace orv::platform::win::internal {

// Whether a window rectangle at (x, y) of width x height may be taken: each side at most the largest
// pixel surface (a window's pixels and a 3D window's frames are surfaces of its size), and the
// rectangle inside the range of an int. Creation past it fails and a placement past it is refused,
// so no later painting, showing or presenting meets a size it cannot hold.
inline bool FitsWindowLimits(long long x, long long y, long long width, long long height) {
    constexpr long long kLow = -2147483647LL - 1, kHigh = 2147483647LL;
    return width <= kMaxSurfaceSide && height <= kMaxSurfaceSide && x + width <= kHigh && y + height <= kHigh &&
           x >= kLow && y >= kLow;
}

}  // namespace orv::platform::win::internal
