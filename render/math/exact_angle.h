#pragma once
// The angle of a direction in degrees, bit for bit as the library's double-precision atan2 gives
// it through kRadiansToDegrees, and the cosine and sine of an angle rounded to float, bit for bit as
// the library's double-precision cos and sin round, mostly without calling the library (Euler
// angles are read back from every moved body on every tick, and turned into matrices again).
//
// The angle is first computed without the library, with an error bound far below a float's
// rounding step in degrees. The library's atan2 is within an ulp or two of the true angle, so it
// lies inside that bound too; when both ends of the bound convert to the same float (the product
// with the factor and the conversion to float never decrease), every angle inside converts to it,
// the library's included. Otherwise the library's atan2 gives the answer, so the result is always
// the library's.
//
// Inline: the readback of every moved body runs several of these per tick, and inlined into the
// conversions their independent parts (the three turns of a triple, the two angles of a readback)
// overlap instead of waiting at calls.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/math/math_types.h"

namespace orv::render {

// The cosine and sine of an angle, each rounded to float.
struct FloatCosSin {
    float c;
    float s;
};

// The parts of the two conversions below.
namespace exact_angle_detail {

// atan(i / 64) for i = 0 to 64, correctly rounded.
inline constexpr double kAtanOf64ths[65] = {
    0.0,
    0x1.fff555bbb729bp-7,
    0x1.ffd55bba97625p-6,
    0x1.7fb818430da2ap-5,
    0x1.ff55bb72cfdeap-5,
    0x1.3f59f0e7c559dp-4,
    0x1.7ee182602f10fp-4,
    0x1.be39ebe6f07c3p-4,
    0x1.fd5ba9aac2f6ep-4,
    0x1.1e1fafb043727p-3,
    0x1.3d6eee8c6626cp-3,
    0x1.5c9811e3ec26ap-3,
    0x1.7b97b4bce5b02p-3,
    0x1.9a6a8e96c8626p-3,
    0x1.b90d7529260a2p-3,
    0x1.d77d5df205736p-3,
    0x1.f5b75f92c80ddp-3,
    0x1.09dc597d86362p-2,
    0x1.18bf5a30bf178p-2,
    0x1.278372057ef46p-2,
    0x1.362773707ebccp-2,
    0x1.44aa436c2af0ap-2,
    0x1.530ad9951cd4ap-2,
    0x1.614840309cfe2p-2,
    0x1.6f61941e4def1p-2,
    0x1.7d5604b63b3f7p-2,
    0x1.8b24d394a1b25p-2,
    0x1.98cd5454d6b18p-2,
    0x1.a64eec3cc23fdp-2,
    0x1.b3a911da65c6cp-2,
    0x1.c0db4c94ec9f0p-2,
    0x1.cde53432c1351p-2,
    0x1.dac670561bb4fp-2,
    0x1.e77eb7f175a34p-2,
    0x1.f40dd0b541418p-2,
    0x1.0039c73c1a40cp-1,
    0x1.0657e94db30d0p-1,
    0x1.0c6145b5b43dap-1,
    0x1.1255d9bfbd2a9p-1,
    0x1.1835a88be7c13p-1,
    0x1.1e00babdefeb4p-1,
    0x1.23b71e2cc9e6ap-1,
    0x1.2958e59308e31p-1,
    0x1.2ee628406cbcap-1,
    0x1.345f01cce37bbp-1,
    0x1.39c391cd4171ap-1,
    0x1.3f13fb89e96f4p-1,
    0x1.445065b795b56p-1,
    0x1.4978fa3269ee1p-1,
    0x1.4e8de5bb6ec04p-1,
    0x1.538f57b89061fp-1,
    0x1.587d81f732fbbp-1,
    0x1.5d58987169b18p-1,
    0x1.6220d115d7b8ep-1,
    0x1.66d663923e087p-1,
    0x1.6b798920b3d99p-1,
    0x1.700a7c5784634p-1,
    0x1.748978fba8e0fp-1,
    0x1.78f6bbd5d315ep-1,
    0x1.7d528289fa093p-1,
    0x1.819d0b7158a4dp-1,
    0x1.85d69576cc2c5p-1,
    0x1.89ff5ff57f1f8p-1,
    0x1.8e17aa99cc05ep-1,
    0x1.921fb54442d18p-1,
};

constexpr double kHalfPi = 0x1.921fb54442d18p0;
constexpr double kPi = 0x1.921fb54442d18p1;

inline float Degrees(double radians) { return static_cast<float>(radians * kRadiansToDegrees); }

inline std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// atan2(y, x) for finite, non-zero y and x, and a bound on its error. The ratio of the smaller to
// the larger magnitude, q in [0, 1], is taken to the nearest c = i / 64: atan(q) = atan(c) +
// atan(t) with t = (q - c) / (1 + q c), |t| <= tan(1 / 128) < 2^-6.99, and atan(t) = t - t^3/3 +
// t^5/5 - t^7/7 leaves out less than 2^-66. The steps after that (the table value, within half an
// ulp; the sum; pi/2 - and pi - for the other octants) add a few ulps of numbers up to pi: less
// than 2^-49 in all. A result from the first octant's first entry (c = 0) only has errors relative
// to itself, of a few ulps.
[[gnu::always_inline]] inline double NearAtan2(double y, double x, double& bound) {
    const double ay = std::fabs(y);
    const double ax = std::fabs(x);
    const bool swapped = ay > ax;
    const double small = swapped ? ax : ay;
    const double large = swapped ? ay : ax;
    const int i = static_cast<int>(small / large * 64.0 + 0.5);
    const double c = i * (1.0 / 64.0);
    // c has at most 7 bits and small and large at most 24, so both products are exact.
    const double t = (small - c * large) / (large + c * small);
    const double t2 = t * t;
    double angle = kAtanOf64ths[i] + (t - t * t2 * (1.0 / 3.0 - t2 * (1.0 / 5.0 - t2 * (1.0 / 7.0))));
    if (swapped) angle = kHalfPi - angle;
    if (x < 0) angle = kPi - angle;
    bound = std::fabs(angle) * 0x1p-44;
    if (i != 0 || swapped || x < 0) bound += 0x1p-47;
    return y < 0 ? -angle : angle;
}

// pi/2 in two parts: the first has 33 significant bits, so k times it is exact for |k| < 2^20,
// and the two together carry about 85 bits.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;

// Minimax polynomials on [-pi/4, pi/4] whose own error is below 2^-58 relative: sin(r) as
// r + r^3 (S1 + r^2 (...)) and cos(r) as 1 - r^2/2 + r^4 (C1 + r^2 (...)).
constexpr double kS1 = -1.66666666666666324348e-01, kS2 = 8.33333333332248946124e-03, kS3 = -1.98412698298579493134e-04,
                 kS4 = 2.75573137070700676789e-06, kS5 = -2.50507602534068634195e-08, kS6 = 1.58969099521155010221e-10;
constexpr double kC1 = 4.16666666666666019037e-02, kC2 = -1.38888888888741095749e-03, kC3 = 2.48015872894767294178e-05,
                 kC4 = -2.75573143513906633035e-07, kC5 = 2.08757232129817482790e-09, kC6 = -1.13596475577881948265e-11;

inline double NearSin(double r) {
    const double z = r * r;
    return r + z * r * (kS1 + z * (kS2 + z * (kS3 + z * (kS4 + z * (kS5 + z * kS6)))));
}

inline double NearCos(double r) {
    const double z = r * r;
    return 1.0 - (0.5 * z - z * z * (kC1 + z * (kC2 + z * (kC3 + z * (kC4 + z * (kC5 + z * kC6))))));
}

// Both ends of the bound round to the same float: every value inside rounds to it.
inline bool SameFloat(double v, double bound, float& out) {
    const float low = static_cast<float>(v - bound);
    if (Bits(low) != Bits(static_cast<float>(v + bound))) return false;
    out = low;
    return true;
}

// The same in degrees: both ends of the bound about `radians` turn into the same float degrees.
inline bool SameDegrees(double radians, double bound, float& out) {
    const float low = Degrees(radians - bound);
    if (Bits(low) != Bits(Degrees(radians + bound))) return false;
    out = low;
    return true;
}

}  // namespace exact_angle_detail

// The angle goes to r in [-pi/4, pi/4] (a little over at the ends) less k quarter turns, with an
// error far below an ulp of r (the two-part pi/2 and |k| <= 4); the polynomials and their
// evaluation then stay within a few ulps of the true cos and sin. The library's cos and sin are
// within an ulp or two of the truth, so both lie inside a bound of 2^-46 relative, and when the
// ends of that bound round to the same float the library's value rounds to it too. Otherwise, and
// for angles beyond two turns or of exactly 0, the library gives the answer.
// float(cos(a)) and float(sin(a)) with the library's double-precision cos and sin.
[[gnu::always_inline]] inline FloatCosSin CosSinAsFloats(double a) {
    using namespace exact_angle_detail;
    // A tiny turn (the hardly turned axes of a body that turns about one axis): cos(a) lies less
    // than a^2/2 < 2^-27 below 1, above the point 1 - 2^-25 halfway to the float below 1, and
    // rounds to 1 (so does the library's, within an ulp of it); a - a^3/6 leaves out less than
    // 2^-58 of sin(a), and is bounded as below.
    if (a != 0.0 && std::fabs(a) < 0x1p-13) {
        FloatCosSin out{1.0f, 0.0f};
        const double sinA = a - a * a * a * (1.0 / 6.0);
        if (SameFloat(sinA, std::fabs(sinA) * 0x1p-46, out.s)) return out;
    }
    if (a != 0.0 && std::fabs(a) <= 6.5) {
        // The nearest whole number of quarter turns, by truncation (whatever the rounding mode).
        const double k = static_cast<double>(static_cast<int>(a * kTwoOverPi + (a < 0 ? -0.5 : 0.5)));
        const double r = (a - k * kHalfPiHigh) - k * kHalfPiLow;
        const double sr = NearSin(r), cr = NearCos(r);
        const int quarter = static_cast<int>(k) & 3;
        const double sinA = quarter == 0 ? sr : quarter == 1 ? cr : quarter == 2 ? -sr : -cr;
        const double cosA = quarter == 0 ? cr : quarter == 1 ? -sr : quarter == 2 ? -cr : sr;
        FloatCosSin out{};
        if (SameFloat(cosA, std::fabs(cosA) * 0x1p-46, out.c) && SameFloat(sinA, std::fabs(sinA) * 0x1p-46, out.s))
            return out;
    }
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// float(atan2(double(y), double(x)) * kRadiansToDegrees), with the library's atan2.
[[gnu::always_inline]] inline float Atan2Degrees(float y, float x) {
    using namespace exact_angle_detail;
    if (y != 0.0f && x != 0.0f && std::isfinite(y) && std::isfinite(x)) {
        double bound = 0;
        const double angle = NearAtan2(y, x, bound);
        float out;
        if (SameDegrees(angle, bound, out)) return out;
    }
    return Degrees(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace orv::render
