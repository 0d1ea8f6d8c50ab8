/*
 * Checks for the math tests, in two kinds: the near-comparisons record a GoogleTest failure per
 * element and let the test run on, while the bitwise one only returns a bool for the caller to
 * assert on.
 */
#pragma once
// Comparisons of math values within a tolerance, naming the element that differs.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <ostream>

#include "render/math/math_types.h"

namespace orv::render {

// For the traces of failed checks.
inline std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Sits in the namespace of its type so that argument-dependent lookup finds it from any stream
// expression.
inline std::ostream& operator<<(std::ostream& out, const EulerAngles& r) {
    return out << "(" << r.pitch << ", " << r.yaw << ", " << r.roll << ")";
}

}  // namespace orv::render

namespace orv::test {

// A list with fewer than 16 values still compiles and leaves the remaining elements zero.
inline render::Matrix4x4 MatrixOf(const std::array<float, 16>& elements) {
    render::Matrix4x4 m;
    for (int i = 0; i < 16; ++i) m.m[i] = elements[i];
    return m;
}

// A NaN on either side fails at any tolerance, since its difference never compares as within it.
inline void ExpectMatrixNear(const render::Matrix4x4& got, const render::Matrix4x4& want, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got(r, c), want(r, c), tolerance) << "element (" << r << ", " << c << ")";
}

inline void ExpectVectorNear(const render::Vector3& got, const render::Vector3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance) << "x";
    EXPECT_NEAR(got.y, want.y, tolerance) << "y";
    EXPECT_NEAR(got.z, want.z, tolerance) << "z";
}

inline void ExpectAnglesNear(const render::EulerAngles& got, const render::EulerAngles& want, float tolerance) {
    EXPECT_NEAR(got.pitch, want.pitch, tolerance) << "pitch";
    EXPECT_NEAR(got.yaw, want.yaw, tolerance) << "yaw";
    EXPECT_NEAR(got.roll, want.roll, tolerance) << "roll";
}

inline bool SameBits(const render::Matrix4x4& a, const render::Matrix4x4& b) {
    // Comparing as integers tells +0 (0x00000000) from -0 (0x80000000), which == would call equal,
    // and lets a NaN match one with the same bits.
    for (int i = 0; i < 16; ++i)
        if (std::bit_cast<std::uint32_t>(a.m[i]) != std::bit_cast<std::uint32_t>(b.m[i])) return false;
    return true;
}

}  // namespace orv::test
