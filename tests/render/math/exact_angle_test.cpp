// The angle of a direction in degrees against the library's atan2, and the cosine and sine of an
// angle in floats against the library's cos and sin, bit for bit.

#include "render/math/exact_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "render/math/math_types.h"

namespace orv {
namespace {

using render::Atan2Degrees;

float LibraryDegrees(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)) * render::kRadiansToDegrees);
}

std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Equal bits, or both NaN.
::testing::AssertionResult SameAngle(float y, float x) {
    const float got = Atan2Degrees(y, x);
    const float want = LibraryDegrees(y, x);
    if (Bits(got) == Bits(want) || (std::isnan(got) && std::isnan(want))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "atan2(" << std::hexfloat << y << ", " << x << "): " << got
                                         << " degrees, the library gives " << want;
}

TEST(Atan2Degrees, GivesTheLibrarysBitsOnTheAxesDiagonalsAndSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f,  -0.0f,  1.0f,        -1.0f,      0.5f,        -2.0f, 1e-45f, -1e-38f, 1e-20f,
                            3e38f, -3e38f, 0.70710677f, 1.0000001f, 0.99999994f, inf,   -inf,   nan};
    for (float y : values)
        for (float x : values) EXPECT_TRUE(SameAngle(y, x));
}

// The ratios where the table entry changes (q = (i + 1/2) / 64), the ends of the octants and the
// quadrants, where an error in the reduction or the bound would show first.
TEST(Atan2Degrees, GivesTheLibrarysBitsAtTheSeamsOfTheReduction) {
    for (int i = 0; i <= 64; ++i)
        for (float scale : {1.0f, 3.0f, 1e-10f, 7e20f})
            for (int step = -40; step <= 40; ++step) {
                const float large = scale;
                const float small = std::nextafter((static_cast<float>(i) + 0.5f) / 64.0f, 0.0f) * large +
                                    static_cast<float>(step) * large * 0x1p-24f;
                for (float sy : {1.0f, -1.0f})
                    for (float sx : {1.0f, -1.0f}) {
                        EXPECT_TRUE(SameAngle(sy * small, sx * large));
                        EXPECT_TRUE(SameAngle(sy * large, sx * small));
                    }
            }
}

// Random directions of every size, and the kind a rotation matrix holds: (xc sin a, xc cos a)
// rounded to floats, for small and large turns.
TEST(Atan2Degrees, GivesTheLibrarysBitsForRandomDirections) {
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int n = 0; n < 200000; ++n) {
        const std::uint32_t by = bits(rng), bx = bits(rng);
        float y, x;
        std::memcpy(&y, &by, sizeof y);
        std::memcpy(&x, &bx, sizeof x);
        ASSERT_TRUE(SameAngle(y, x));
        ASSERT_TRUE(SameAngle(static_cast<float>(unit(rng)), static_cast<float>(unit(rng))));
        const double a = unit(rng) * (n % 2 == 0 ? 3.14159 : 1e-4 * std::fabs(unit(rng)));
        const float xc = static_cast<float>(std::cos(unit(rng) * 1.5));
        const float ys = static_cast<float>(std::sin(a)), yc = static_cast<float>(std::cos(a));
        ASSERT_TRUE(SameAngle(static_cast<float>(static_cast<double>(xc) * ys),
                              static_cast<float>(static_cast<double>(xc) * yc)));
    }
}

// Equal bits of float(cos(a)) and float(sin(a)), or both NaN.
::testing::AssertionResult SameTurn(double a) {
    const render::FloatCosSin got = render::CosSinAsFloats(a);
    const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    auto same = [](float x, float y) { return Bits(x) == Bits(y) || (std::isnan(x) && std::isnan(y)); };
    if (same(got.c, c) && same(got.s, s)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cos and sin of " << std::hexfloat << a << ": " << got.c << ", " << got.s
                                         << ", the library gives " << c << ", " << s;
}

// Float degrees as the rotations turn them into radians: whole degrees and the floats on either
// side of each (the seams between quarter turns at multiples of 45, and 90 degrees, which lands
// just below pi/2), tiny and huge angles that the library answers, and the special values.
TEST(CosSinAsFloats, GivesTheLibrarysBitsAtWholeDegreesTheirNeighboursAndSpecialValues) {
    for (int degrees = -800; degrees <= 800; ++degrees) {
        const float d = static_cast<float>(degrees);
        for (float f : {d, std::nextafter(d, -1e9f), std::nextafter(d, 1e9f), d + 0.5f})
            EXPECT_TRUE(SameTurn(static_cast<double>(f) * render::kDegreesToRadians)) << f << " degrees";
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double a : {0.0, -0.0, 1e-300, -4.9e-324, 1e-8, 6.5, -6.5, 6.5000001, 1e6, 1e300, inf, -inf,
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(SameTurn(a));
    // The edge of the tiny turns, whose cosine is 1 without a polynomial, and tiny turns between.
    for (double edge : {0x1p-13, -0x1p-13})
        for (double a : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 2 * edge)}) EXPECT_TRUE(SameTurn(a));
    std::mt19937_64 rng(3);
    for (int i = 0; i < 100000; ++i) {
        const double a = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), -(i % 40) - 10);
        ASSERT_TRUE(SameTurn(a));
    }
}

// Every float bit pattern between -400 and 400 degrees in steps through the bits, so that every
// size of angle is reached.
TEST(CosSinAsFloats, GivesTheLibrarysBitsAcrossFloatDegrees) {
    const float top = 400.0f;
    std::uint32_t last;
    std::memcpy(&last, &top, sizeof last);
    for (std::uint32_t u = 1; u <= last; u += 997)
        for (std::uint32_t sign : {0u, 0x80000000u}) {
            const std::uint32_t bits = u | sign;
            float d;
            std::memcpy(&d, &bits, sizeof d);
            ASSERT_TRUE(SameTurn(static_cast<double>(d) * render::kDegreesToRadians)) << d << " degrees";
        }
}

}  // namespace
}  // namespace orv
