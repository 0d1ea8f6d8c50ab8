#include "host/compiled/number_text.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orv::host {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "number conversions rely on IEEE rounding and infinities");

NumberText::NumberText(double value) {
    int n = std::snprintf(text_, sizeof text_, "%#.12f", value);
    // The buffer holds the longest possible text; a failed format leaves an empty text.
    size_ = n > 0 && static_cast<unsigned>(n) < sizeof text_ ? static_cast<std::uint32_t>(n) : 0;
    while (size_ > 0 && text_[size_ - 1] == '0') --size_;
    if (size_ > 0 && text_[size_ - 1] == '.') --size_;
    text_[size_] = 0;
}

IntegerText::IntegerText(std::int32_t value) {
    auto result = std::to_chars(text_, text_ + sizeof text_ - 1, value);
    size_ = static_cast<std::uint32_t>(result.ptr - text_);
    text_[size_] = 0;
}

std::int32_t ParseIntegerText(const char* text) {
    if (!text) return 0;
    // strtol gives a long, wider than 32 bits here, and saturates only at its own range: the
    // 32-bit range is clamped explicitly.
    long value = std::strtol(text, nullptr, 10);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

double ParseDoubleText(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

float ParseFloatText(const char* text) { return static_cast<float>(ParseDoubleText(text)); }

std::int32_t TruncateToInt32(double value) {
    if (value != value) return 0;
    // Within (-2147483649, 2147483648) truncation lands inside the range; beyond it saturates.
    if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
    if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace orv::host
