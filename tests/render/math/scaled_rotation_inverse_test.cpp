// The inverse of a scaled rotation with a translation row, formed from the rotation's transpose,
// against the inverse of the same matrix in long double, and the inputs it leaves to the general
// inverse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"

namespace orv {

using namespace orv::render;

namespace {

// The local matrix as the scene builds it: the rotation's rows scaled, the translation row, and
// column 3 (0, 0, 0, 1).
Matrix4x4 Local(const Matrix4x4& rotation, Vector3 scale, Vector3 position) {
    Matrix4x4 m;
    Mat3x3ScaleRows(m, scale, rotation);
    m(3, 0) = position.x;
    m(3, 1) = position.y;
    m(3, 2) = position.z;
    m(3, 3) = 1.0f;
    return m;
}

// The inverse of a matrix by Gauss-Jordan elimination with partial pivoting in long double.
void ReferenceInverse(long double out[4][4], const Matrix4x4& m) {
    long double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m(r, c);
            a[r][c + 4] = r == c ? 1 : 0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        const long double d = a[c][c];
        for (long double& e : a[c]) e /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            const long double f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = a[r][c + 4];
}

// Each element within float rounding of the column's largest element, and for the translation row
// of the translation's elements over the column's scale (the float rotation matrix is a rotation
// only within rounding, so the transpose's error is the translation's size times that rounding).
// (With scales of 1e-20 the general inverse's translation row is some 40 times further off.)
TEST(ScaledRotationInverse, AgreesWithTheGeneralInverseWithinRounding) {
    const Vector3 scales[] = {{1, 1, 1},    {2.5f, 2.5f, 2.5f},       {0.5f, 3, -2},
                              {-1, -1, -1}, {1e-20f, 1e-20f, 1e-20f}, {1e15f, 4, 1e-6f}};
    std::mt19937_64 random(77);
    std::uniform_real_distribution<float> turn(-180, 180), place(-1000, 1000);
    for (const Vector3 scale : scales) {
        SCOPED_TRACE(::testing::Message() << "scale " << scale.x << " " << scale.y << " " << scale.z);
        for (int i = 0; i < 400; ++i) {
            // Every fourth rotation is made of quarter turns: exact zeros and ones.
            const float q = 90.0f * static_cast<float>(i % 8 - 4);
            const EulerAngles angles =
                i % 4 == 0 ? EulerAngles{q, -q, 2 * q} : EulerAngles{turn(random) / 2, turn(random), turn(random)};
            Matrix4x4 rotation;
            MatrixRotationEuler(rotation, angles);
            const Vector3 position{place(random), place(random), place(random)};
            Matrix4x4 fast;
            ASSERT_TRUE(Mat4InverseScaledRotation(fast, scale, rotation, position));
            long double exact[4][4];
            ReferenceInverse(exact, Local(rotation, scale, position));
            const float scaleOf[3] = {scale.x, scale.y, scale.z};
            const float reach = std::fabs(position.x) + std::fabs(position.y) + std::fabs(position.z);
            for (int c = 0; c < 3; ++c) {
                double largest = 0;
                for (int r = 0; r < 4; ++r) largest = std::max(largest, static_cast<double>(std::fabs(exact[r][c])));
                for (int r = 0; r < 4; ++r) {
                    const double bound = 4e-7 * (largest + (r == 3 ? reach / std::fabs(scaleOf[c]) : 0.0));
                    ASSERT_NEAR(fast(r, c), static_cast<double>(exact[r][c]), bound)
                        << "element (" << r << ", " << c << ")";
                }
            }
            for (int r = 0; r < 3; ++r) EXPECT_EQ(fast(r, 3), 0.0f);
            EXPECT_EQ(fast(3, 3), 1.0f);
        }
    }
}

// A zero or non-finite scale, non-finite elements and an overflowing result are refused, and the
// output keeps what it held.
TEST(ScaledRotationInverse, RefusesWhatItCannotFormFiniteAndLeavesTheOutput) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    Matrix4x4 turned;
    MatrixRotationEuler(turned, {20, 30, 40});
    Matrix4x4 unturned;
    Mat4Identity(unturned);
    Matrix4x4 notFinite = turned;
    notFinite(1, 2) = kNaN;
    struct Case {
        const char* what;
        Vector3 scale;
        const Matrix4x4* rotation;
        Vector3 position;
    } const cases[] = {
        {"x scale 0", {0, 1, 1}, &turned, {1, 2, 3}},
        {"y scale 0", {1, 0, 1}, &unturned, {1, 2, 3}},
        {"z scale -0", {1, 1, -0.0f}, &turned, {0, 0, 0}},
        {"infinite scale", {kInf, 1, 1}, &turned, {1, 2, 3}},
        {"NaN scale", {1, kNaN, 1}, &turned, {1, 2, 3}},
        {"NaN in the rotation", {1, 1, 1}, &notFinite, {1, 2, 3}},
        {"infinite position", {1, 1, 1}, &turned, {kInf, 0, 0}},
        {"overflowing translation", {1e-30f, 1e-30f, 1e-30f}, &turned, {1e10f, 1e10f, 1e10f}},
        {"overflowing rotation", {1e-40f, 1, 1}, &turned, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix4x4 out;
        for (float& e : out.m) e = 7.0f;
        const Matrix4x4 before = out;
        EXPECT_FALSE(Mat4InverseScaledRotation(out, c.scale, *c.rotation, c.position));
        EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    }
}

}  // namespace

}  // namespace orv
