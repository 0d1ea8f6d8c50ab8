// The numeric commands: rounding, sign, remainder, roots, trigonometry in degrees, exponentials and
// logarithms, bit operations and the random commands. Float arguments and results are single
// precision; the C library functions run in double precision on the widened argument. Every
// integer operation is defined for every input: remainders by 0 and -1, shifts of any count and
// conversions of values beyond the 32-bit range give fixed results instead of trapping.

#include <cmath>
#include <cstdint>

#include "gen/commands/math.h"
#include "host/compiled/number_text.h"

namespace orv::services {
namespace {

// Degrees to radians as the single-precision constant 0.017453292 (0.01745329238474369 exactly),
// and radians to degrees as a double.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr double kRadiansToDegrees = 57.29577791868205;

// The random generator of the C runtime, one state per thread, 1 until the thread seeds it.
thread_local std::uint32_t randomState = 1;

// One draw: state = state * 214013 + 2531011 (mod 2^32), yielding bits 16..30 (0..32767).
std::uint32_t Draw() {
    randomState = randomState * 214013u + 2531011u;
    return (randomState >> 16) & 0x7FFFu;
}

// The angle in radians is the widened argument times the widened single-precision factor.
double Radians(float degrees) { return static_cast<double>(degrees) * static_cast<double>(kDegreesToRadians); }

// A positive float truncated to an unsigned 32-bit integer; values beyond the range saturate and
// NaN gives 0.
std::uint32_t TruncateToUint32(float value) {
    if (!(value >= 1.0f)) return 0;
    if (value >= 4294967296.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

}  // namespace orv::services

namespace orv::cmd {

using namespace orv::services;

float Pi() { return 3.1415927f; }

// Floor and Ceil go through a 32-bit integer truncated toward zero (saturating beyond the range);
// the step to the neighbouring whole number is taken in 64 bits, so values beyond the range give
// the nearest 32-bit limit, or one past it, as a float. NaN gives 0.
float Floor(float x) {
    if (std::isnan(x)) return 0.0f;
    const std::int64_t t = host::TruncateToInt32(x);
    if (x >= 0.0f || static_cast<float>(t) == x) return static_cast<float>(t);
    return static_cast<float>(t - 1);
}

float Ceil(float x) {
    if (std::isnan(x)) return 0.0f;
    const std::int64_t t = host::TruncateToInt32(x);
    if (x < 0.0f || static_cast<float>(t) == x) return static_cast<float>(t);
    return static_cast<float>(t + 1);
}

std::int32_t Sgn(float x) { return x > 0.0f ? 1 : x < 0.0f ? -1 : 0; }

float Abs(float x) { return x >= 0.0f ? x : -x; }

// The remainder of the truncating division, with the sign of a. Dividing by 0 gives 0, and so does
// dividing by -1 (the true remainder, also for the minimum integer, whose quotient overflows).
std::int32_t Mod(std::int32_t a, std::int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

float Sqr(float x) { return x >= 0.0f ? static_cast<float>(std::sqrt(static_cast<double>(x))) : 0.0f; }

float Sin(float degrees) { return static_cast<float>(std::sin(Radians(degrees))); }
float Cos(float degrees) { return static_cast<float>(std::cos(Radians(degrees))); }
float Tan(float degrees) { return static_cast<float>(std::tan(Radians(degrees))); }

float ASin(float x) { return static_cast<float>(std::asin(static_cast<double>(x)) * kRadiansToDegrees); }
float ACos(float x) { return static_cast<float>(std::acos(static_cast<double>(x)) * kRadiansToDegrees); }
float ATan(float x) { return static_cast<float>(std::atan(static_cast<double>(x)) * kRadiansToDegrees); }
float ATan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * kRadiansToDegrees);
}

float Exp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
float Log(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float Log10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

std::int32_t Xor(std::int32_t a, std::int32_t b) { return a ^ b; }

// Shift counts use their low 5 bits; the shifts themselves are done on the unsigned bits, except
// Sar, which copies the sign bit.
std::int32_t Sal(std::int32_t a, std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (n & 31));
}
std::int32_t Shr(std::int32_t a, std::int32_t n) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) >> (n & 31));
}
std::int32_t Sar(std::int32_t a, std::int32_t n) { return a >> (n & 31); }

// low + draw mod (high - low + 1), in unsigned 32-bit arithmetic. The span of the whole 32-bit
// range wraps to 0; any draw lies within that range, so it is added unreduced.
std::int32_t Rand(std::int32_t low, std::int32_t high) {
    if (low >= high) return low;
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u;
    const std::uint32_t draw = Draw();
    const std::uint32_t offset = span == 0 ? draw : draw % span;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + offset);
}

// A value on a grid of 0.0001 above low: one draw for the whole units, one for the ten-thousandths,
// clamped into low..high. The fractional draw covers the last whole unit, so that high itself can
// be reached.
float RandF(float low, float high) {
    if (high <= low) return low;
    const float d = high - low;
    std::uint32_t whole = TruncateToUint32(d);
    // d - whole lies below 1 except when d saturated the conversion; the fraction stays in 0..9999.
    const double fraction = (static_cast<double>(d) - static_cast<double>(whole)) * 10000.0;
    std::uint32_t frac = fraction >= 9999.0 ? 9999u : fraction > 0.0 ? static_cast<std::uint32_t>(fraction) : 0u;
    if (whole >= 1) {
        frac += 10000;
        whole -= 1;
    }
    const std::uint32_t r1 = Draw() % (whole + 1);
    const std::uint32_t r2 = Draw() % (frac + 1);
    const float result = low + (static_cast<float>(r2) * 0.0001f + static_cast<float>(r1));
    if (result > high) return high;
    if (result < low) return low;
    return result;
}

void SetRandSeed(std::int32_t seed) { randomState = static_cast<std::uint32_t>(seed); }

}  // namespace orv::cmd
