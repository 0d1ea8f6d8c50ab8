#pragma once
// The range of a coordinate. A program's positions and sizes may each be anything an int holds, so
// an edge worked out from them (a position plus a size, a rectangle moved by an offset) is worked
// out in 64 bits and held at the ends of the range: past an end it stays at that end, far outside
// any window or surface, instead of wrapping round to the other end.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/win/win_types.h"

namespace orv::platform::win {

constexpr LONG HeldCoordinate(std::int64_t value) {
    return static_cast<LONG>(
        std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace orv::platform::win
