#pragma once
// The number texts of compiled code and the rules for reading numbers from texts. Every string
// routine and conversion uses these, so a number converts the same way everywhere.
#include <cstdint>

namespace orv::host {

// A number's text: the value formatted like "%#.12f" (fixed notation, 12 decimals), then
// trailing "0"s removed and a last "." removed: 1.5 gives "1.5", 2 gives "2", -0.0 gives "-0".
// The whole text is produced whatever its length. Infinities and NaNs give the C library's
// "inf", "-inf", "nan", "-nan".
class NumberText {
 public:
    explicit NumberText(double value);
    const char* c_str() const { return text_; }
    std::uint32_t size() const { return size_; }

 private:
    // The longest "%#.12f" text of a double: sign, 309 integer digits, point, 12 decimals.
    char text_[336];
    std::uint32_t size_;
};

// An integer's signed decimal text.
class IntegerText {
 public:
    explicit IntegerText(std::int32_t value);
    const char* c_str() const { return text_; }
    std::uint32_t size() const { return size_; }

 private:
    char text_[12];
    std::uint32_t size_;
};

// The leading decimal integer of a text: leading white space, an optional sign, digits up to the
// first non-digit; 0 when there are none (or for null). Values beyond the 32-bit range give
// 2147483647 or -2147483648.
std::int32_t ParseIntegerText(const char* text);

// The text read as a double by the C library's strtod rules; 0 when it holds no number (or null).
double ParseDoubleText(const char* text);

// The text read as a double and rounded to single precision. Values beyond the single range
// become infinities, as the IEEE conversion defines.
float ParseFloatText(const char* text);

// A double truncated toward zero to a 32-bit integer. Values beyond the range give 2147483647 or
// -2147483648, and a NaN gives 0.
std::int32_t TruncateToInt32(double value);

}  // namespace orv::host
