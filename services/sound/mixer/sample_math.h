#pragma once
// The arithmetic the resampler and the gain chain share.
#include <algorithm>
#include <cstdint>

namespace orv::services::sound {

// Frames, positions and products are truncated toward zero; values beyond any sound's reach
// saturate instead of overflowing (a huge speed, gain or position), and not-a-number reads 0.
inline constexpr double kSaturation = 1099511627776.0;  // 2^40

inline std::int64_t Truncate(double value) {
    if (!(value == value)) return 0;
    return static_cast<std::int64_t>(std::clamp(value, -kSaturation, kSaturation));
}

inline std::int16_t Clamp16(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

}  // namespace orv::services::sound
