// Rotation matrices, Euler triples and their conversions.

#include "render/math/rotation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/math/matrix_ops.h"
#include "render/math/vector_ops.h"
#include "tests/render/math/math_expect.h"

namespace orv {

using namespace orv::render;

namespace {

Matrix4x4 Euler(EulerAngles rot) {
    Matrix4x4 m;
    MatrixRotationEuler(m, rot);
    return m;
}

Matrix4x4 InverseEuler(EulerAngles rot) {
    Matrix4x4 m;
    MatrixRotationInvEuler(m, rot);
    return m;
}

TEST(Rotations, TurnTheAxesByTheSignRulesOfTheLeftHandedFrame) {
    using Build = std::function<Matrix4x4()>;
    auto axis = [](void (*build)(Matrix4x4&, float), float degrees) {
        return [=] {
            Matrix4x4 m;
            build(m, degrees);
            return m;
        };
    };
    struct Case {
        std::string name;
        Build build;
        Vector3 in, out;
    };
    const std::vector<Case> cases = {
        // Positive pitch turns +z down (towards -y), positive yaw turns +z towards +x, positive
        // roll turns +x towards +y.
        {"x 30", axis(MatrixRotationX, 30), {0, 0, 1}, {0, -0.5f, 0.8660254f}},
        {"x 90", axis(MatrixRotationX, 90), {0, 1, 0}, {0, 0, 1}},
        {"y 90", axis(MatrixRotationY, 90), {0, 0, 1}, {1, 0, 0}},
        {"y 90", axis(MatrixRotationY, 90), {1, 0, 0}, {0, 0, -1}},
        {"z 90", axis(MatrixRotationZ, 90), {1, 0, 0}, {0, 1, 0}},
        {"z -90", axis(MatrixRotationZ, -90), {1, 0, 0}, {0, -1, 0}},
        {"euler pitch 30",
         [] {
             return Euler({30, 0, 0});
         },
         {0, 0, 1},
         {0, -0.5f, 0.8660254f}},
        {"euler yaw 90",
         [] {
             return Euler({0, 90, 0});
         },
         {0, 0, 1},
         {1, 0, 0}},
        {"euler roll 90",
         [] {
             return Euler({0, 0, 90});
         },
         {1, 0, 0},
         {0, 1, 0}},
        // Roll applies before pitch (pitch first would send +y to +z) ...
        {"euler roll then pitch",
         [] {
             return Euler({90, 0, 90});
         },
         {0, 1, 0},
         {-1, 0, 0}},
        // ... and pitch before yaw (yaw first would send +x to +y).
        {"euler pitch then yaw",
         [] {
             return Euler({90, 90, 0});
         },
         {1, 0, 0},
         {0, 0, -1}},
        {"inverse euler",
         [] {
             return InverseEuler({90, 0, 90});
         },
         {-1, 0, 0},
         {0, 1, 0}},
        {"inverse euler",
         [] {
             return InverseEuler({90, 90, 0});
         },
         {0, 0, -1},
         {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " of " << c.in);
        const Matrix4x4 m = c.build();
        Vector3 v = c.in;
        TransformCoord(v, m);
        test::ExpectVectorNear(v, c.out, 1e-6f);
        // Rotations carry no translation and keep column 3 affine.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m(3, i), 0.0f);
            EXPECT_EQ(m(i, 3), 0.0f);
        }
        EXPECT_EQ(m(3, 3), 1.0f);
    }
}

TEST(Rotations, TheInverseEulerMatrixUndoesTheEulerMatrix) {
    Matrix4x4 identity;
    Mat4Identity(identity);
    for (const EulerAngles& rot : {EulerAngles{10, 20, 30}, EulerAngles{-75, 160, -45}, EulerAngles{90, -90, 180},
                                   EulerAngles{400, -1000, 33}}) {
        SCOPED_TRACE(testing::Message() << rot);
        Matrix4x4 product, transposed;
        Mat4Multiply(product, Euler(rot), InverseEuler(rot));
        test::ExpectMatrixNear(product, identity, 1e-6f);
        Mat4Transpose(transposed, Euler(rot));
        test::ExpectMatrixNear(InverseEuler(rot), transposed, 1e-6f);
    }
}

// The Euler matrices are defined as the products of the axis rotations in turn order; every
// element, down to the sign of a zero and a NaN where an angle is not finite, is that product's.
TEST(Rotations, TheEulerMatricesAreTheProductsOfTheAxisRotationsBitForBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    auto product = [](Matrix4x4 first, Matrix4x4 second, Matrix4x4 third) {
        Mat3x3Multiply(first, first, second);
        Mat3x3Multiply(first, first, third);
        return first;
    };
    auto axis = [](void (*build)(Matrix4x4&, float), float degrees) {
        Matrix4x4 m;
        build(m, degrees);
        return m;
    };
    for (const EulerAngles& rot :
         {EulerAngles{0, 0, 0}, EulerAngles{-0.0f, -0.0f, -0.0f}, EulerAngles{0, -0.0f, 30}, EulerAngles{-0.0f, 45, 0},
          EulerAngles{90, 0, -0.0f}, EulerAngles{-90, 180, 90}, EulerAngles{180, -180, -90}, EulerAngles{10, 20, 30},
          EulerAngles{-75, 160, -45}, EulerAngles{1e-30f, -1e-7f, 1e-45f}, EulerAngles{3e38f, 400, -1000},
          EulerAngles{nan, 0, 0}, EulerAngles{0, inf, 0}, EulerAngles{0, 10, -inf}}) {
        SCOPED_TRACE(testing::Message() << rot);
        EXPECT_TRUE(
            test::SameBits(Euler(rot), product(axis(MatrixRotationZ, rot.roll), axis(MatrixRotationX, rot.pitch),
                                               axis(MatrixRotationY, rot.yaw))));
        EXPECT_TRUE(test::SameBits(InverseEuler(rot),
                                   product(axis(MatrixRotationY, -rot.yaw), axis(MatrixRotationX, -rot.pitch),
                                           axis(MatrixRotationZ, -rot.roll))));
    }
}

TEST(MatrixToEuler, GivesBackTheAnglesOfARotationAwayFromThePoles) {
    const float pitches[] = {-85, -60, -30, -1, 0, 30, 60, 85};
    const float turns[] = {-179, -120, -45, 0, 45, 120, 179};
    for (bool nearPole : {false, true})
        for (float p : pitches)
            for (float y : turns)
                for (float r : turns) {
                    SCOPED_TRACE(testing::Message() << EulerAngles({p, y, r}) << " near-pole flag " << nearPole);
                    EulerAngles back;
                    MatrixToEuler(back, Euler({p, y, r}), nearPole);
                    test::ExpectAnglesNear(back, {p, y, r}, 1e-3f);
                }
}

// The pitch is float(asin(-m(2, 1)) in degrees) with the library's double asin, also for the tiny
// tilts of a body turning about another axis: zeros keep their sign, and the edge of the tiny
// range, its neighbours and random tiny sines across their exponents all give the library's bits.
TEST(MatrixToEuler, ThePitchHasTheBitsOfTheLibrarysArcSine) {
    std::vector<float> sines = {0.0f, -0.0f, 1e-30f, -1e-38f, 0x1p-13f, -0x1p-13f, 0.5f, -0.9f};
    for (float edge : {0x1p-13f, -0x1p-13f}) {
        sines.push_back(std::nextafter(edge, 0.0f));
        sines.push_back(std::nextafter(edge, 2 * edge));
    }
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i)
        sines.push_back(std::ldexp(std::uniform_real_distribution<float>(-1, 1)(random), -(i % 30) - 10));
    for (float s : sines) {
        Matrix4x4 m;
        Mat4Identity(m);
        m(2, 1) = -s;
        const float expected = static_cast<float>(std::asin(static_cast<double>(s)) * kRadiansToDegrees);
        for (bool nearPole : {false, true}) {
            EulerAngles out;
            MatrixToEuler(out, m, nearPole);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(out.pitch), std::bit_cast<std::uint32_t>(expected))
                << std::hexfloat << "sine " << s;
        }
    }
}

TEST(MatrixToEuler, NearThePolesTheFlagDecidesBetweenSnappingAndClamping) {
    // asin(0.9999) in degrees: how close the pitch gets to a pole without the flag.
    const float kClampedPole = 89.1897f;
    struct Case {
        EulerAngles rot;
        bool nearPole;
        EulerAngles expected;
    };
    for (const Case& c : {
             // At a pole the flag puts the whole turn (roll - yaw) into yaw ...
             Case{{90, 30, 0}, true, {90, -30, 0}},
             Case{{-90, 30, 0}, true, {-90, -30, 0}},
             Case{{90, 0, 40}, true, {90, 40, 0}},
             // ... which the clamped reading keeps apart: cos(90 degrees) through the
             // single-precision factor is a tiny positive number, not 0.
             Case{{90, 30, 0}, false, {kClampedPole, 30, 0}},
             Case{{-90, 30, 0}, false, {-kClampedPole, 30, 0}},
             Case{{90, 0, 40}, false, {kClampedPole, 0, 40}},
             // sin(86.5) = 0.99813 is past the snapping threshold of 0.998, sin(86.3) = 0.99792 is not.
             Case{{86.5f, 10, 20}, true, {90, 9.96565f, 0}},
             Case{{-86.5f, 10, 20}, true, {-90, -29.9656f, 0}},
             Case{{86.3f, 10, 20}, true, {86.3f, 10, 20}},
             Case{{-86.3f, 10, 20}, true, {-86.3f, 10, 20}},
         }) {
        SCOPED_TRACE(testing::Message() << c.rot << " near-pole flag " << c.nearPole);
        EulerAngles back;
        MatrixToEuler(back, Euler(c.rot), c.nearPole);
        test::ExpectAnglesNear(back, c.expected, 1e-3f);
    }
}

// The shortened round trip against the full one: the matrix built, then read back.
TEST(EulerRoundTrip, GivesTheBitsOfTheMatrixAndItsReadback) {
    auto expectSame = [](EulerAngles rot) {
        EulerAngles full;
        MatrixToEuler(full, Euler(rot), false);
        EulerAngles shortened;
        EulerRoundTrip(shortened, rot);
        const float* a = &full.pitch;
        const float* b = &shortened.pitch;
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(a[i]) && std::isnan(b[i])) continue;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(a[i]), std::bit_cast<std::uint32_t>(b[i]))
                << rot << " component " << i << ": " << b[i] << " for " << a[i];
        }
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f,   -0.0f,  1e-30f, -1e-4f,  0.5f,   45.0f, -89.5f, 90.0f,
                            -90.0f, 135.0f, 180.0f, -180.0f, 270.0f, 1e6f,  inf,    nan};
    for (float p : values)
        for (float y : values)
            for (float r : values) expectSame({p, y, r});
    // Random triples over whole turns and small ones, and triples read back from rotations (what
    // the copy-back of a moved body hands on).
    std::mt19937 rng(1215);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> small(-0.01f, 0.01f);
    for (int n = 0; n < 20000; ++n) {
        expectSame({turn(rng), turn(rng), turn(rng)});
        expectSame({small(rng), turn(rng), small(rng)});
        EulerAngles back;
        MatrixToEuler(back, Euler({turn(rng), turn(rng), turn(rng)}), false);
        expectSame(back);
    }
}

// The readback with its round trip against the two steps, on the matrices a body hands over: rotations
// from quaternions (rows neither exactly unit nor exactly square to each other), from triples at
// and near the poles and the half turns, axis-aligned ones with signed zeros, and non-finite ones.
TEST(MatrixToEulerWithRoundTrip, GivesTheBitsOfTheReadbackAndItsRoundTrip) {
    auto expectSame = [](const Matrix4x4& m) {
        EulerAngles rotation, expectedRotation, normalised, expectedNormalised;
        MatrixToEuler(expectedRotation, m, false);
        EulerRoundTrip(expectedNormalised, expectedRotation);
        MatrixToEulerWithRoundTrip(rotation, normalised, m);
        const float* expected[] = {&expectedRotation.pitch, &expectedNormalised.pitch};
        const float* got[] = {&rotation.pitch, &normalised.pitch};
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 3; ++i) {
                const float a = expected[k][i], b = got[k][i];
                if (std::isnan(a) && std::isnan(b)) continue;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b))
                    << (k == 0 ? "readback" : "round trip") << " component " << i << ": " << b << " for " << a
                    << " from rows " << m(0, 0) << " " << m(0, 1) << " " << m(0, 2) << " / " << m(1, 0) << " "
                    << m(1, 1) << " " << m(1, 2) << " / " << m(2, 0) << " " << m(2, 1) << " " << m(2, 2);
            }
    };
    // A unit quaternion's rotation in single precision, as the physics library forms a body's basis.
    auto fromQuaternion = [](float x, float y, float z, float w) {
        const float n = std::sqrt(x * x + y * y + z * z + w * w);
        x /= n, y /= n, z /= n, w /= n;
        const float s = 2.0f / (x * x + y * y + z * z + w * w);
        const float xs = x * s, ys = y * s, zs = z * s;
        const float wx = w * xs, wy = w * ys, wz = w * zs, xx = x * xs, xy = x * ys, xz = x * zs;
        const float yy = y * ys, yz = y * zs, zz = z * zs;
        Matrix4x4 m{};
        const float rows[3][3] = {{1.0f - (yy + zz), xy - wz, xz + wy},
                                  {xy + wz, 1.0f - (xx + zz), yz - wx},
                                  {xz - wy, yz + wx, 1.0f - (xx + yy)}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m(c, r) = rows[r][c];  // the library's column-vector basis
        m(3, 3) = 1.0f;
        return m;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float angles[] = {0.0f, -0.0f, 1e-30f, -1e-4f, 0.5f, 45.0f, -89.5f, 89.99f, 90.0f, -90.0f, 135.0f, 180.0f};
    for (float p : angles)
        for (float y : angles)
            for (float r : angles) expectSame(Euler({p, y, r}));
    const float elements[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-38f, 0.70710677f, inf, nan};
    for (float a : elements)
        for (float b : elements) {
            Matrix4x4 m = Euler({0, 0, 0});
            m(2, 0) = a;
            m(2, 2) = b;
            m(0, 1) = b;
            m(1, 1) = a;
            expectSame(m);
            m(2, 1) = a;
            expectSame(m);
        }
    std::mt19937 rng(1216);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> small(-0.01f, 0.01f);
    for (int n = 0; n < 40000; ++n) {
        expectSame(fromQuaternion(unit(rng), unit(rng), unit(rng), unit(rng)));
        // Nearly unturned bodies, and pitches near the poles.
        expectSame(fromQuaternion(small(rng), small(rng), small(rng), 1.0f));
        expectSame(Euler({turn(rng) * 0.5f, turn(rng), turn(rng)}));
        expectSame(Euler({89.0f + small(rng) * 100.0f, turn(rng), small(rng)}));
    }
}

// The readback of a product against the product formed whole and read back: rotations turned into
// a parent's space, including matrices with signed zeros, poles, a scale and non-finite elements.
TEST(ProductToEuler, GivesTheBitsOfTheProductsReadback) {
    auto expectSame = [](const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 product;
        Mat3x3Multiply(product, a, b);
        EulerAngles expected, got;
        MatrixToEuler(expected, product, false);
        ProductToEuler(got, a, b);
        const float* e = &expected.pitch;
        const float* g = &got.pitch;
        for (int i = 0; i < 3; ++i) {
            if (std::isnan(e[i]) && std::isnan(g[i])) continue;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(e[i]), std::bit_cast<std::uint32_t>(g[i]))
                << "component " << i << ": " << g[i] << " for " << e[i];
        }
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1e-30f, 45.0f, -90.0f, 90.0f, 180.0f, inf, nan};
    for (float p : values)
        for (float y : values)
            for (float r : values) {
                expectSame(Euler({p, y, r}), InverseEuler({y, r, p}));
                expectSame(InverseEuler({r, p, y}), Euler({p, y, r}));
            }
    std::mt19937 rng(1216);
    std::uniform_real_distribution<float> turn(-180.0f, 180.0f);
    std::uniform_real_distribution<float> scale(-3.0f, 3.0f);
    for (int n = 0; n < 20000; ++n) {
        const Matrix4x4 a = Euler({turn(rng), turn(rng), turn(rng)});
        Matrix4x4 b = InverseEuler({turn(rng), turn(rng), turn(rng)});
        expectSame(a, b);
        for (int k = 0; k < 12; ++k) b.m[k] *= scale(rng);
        expectSame(a, b);
    }
}

TEST(InterpolateRotation, BlendsAlongTheShorterWay) {
    struct Case {
        EulerAngles from, to;
        float t;
        EulerAngles expected;
    };
    for (const Case& c : {
             Case{{10, 20, 30}, {40, 50, 60}, 0.25f, {17.5f, 27.5f, 37.5f}},
             Case{{10, 20, 30}, {40, 50, 60}, 0, {10, 20, 30}},
             Case{{10, 20, 30}, {40, 50, 60}, 1, {40, 50, 60}},
             Case{{0, 0, 0}, {0, 10, 0}, 2, {0, 20, 0}},  // not clamped
             // Yaw and roll go round through 180 when that is shorter, judged by the start's sign.
             Case{{0, 170, 0}, {0, -170, 0}, 0.5f, {0, 180, 0}},
             Case{{0, -170, 0}, {0, 170, 0}, 0.5f, {0, -180, 0}},
             Case{{0, 10, 0}, {0, -175, 0}, 0.5f, {0, 97.5f, 0}},
             Case{{0, -10, 0}, {0, 175, 0}, 1, {0, -185, 0}},
             Case{{0, 0, 170}, {0, 0, -170}, 0.5f, {0, 0, 180}},
             // Angles beyond a half turn are taken the short way too; a start of 0 counts as positive.
             Case{{0, 0, 0}, {0, -200, 0}, 0.5f, {0, 80, 0}},
             Case{{0, 0, 0}, {0, 0, 200}, 0.5f, {0, 0, 100}},
             // (80, 180, 180) is the rotation (100, 0, 0): the blend goes over the pole towards it.
             Case{{80, 0, 0}, {80, 180, 180}, 0.5f, {90, 0, 0}},
             Case{{80, 0, 0}, {80, 180, 180}, 1, {100, 0, 0}},
             Case{{-80, 0, 0}, {-80, 180, 180}, 0.5f, {-90, 0, 0}},
             // Both ways are 270 degrees long: a tie keeps the direct way.
             Case{{0, 0, 0}, {0, 180, 90}, 0.5f, {0, 90, 45}},
         }) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.t);
        EulerAngles out;
        InterpolateRotation(out, c.from, c.to, c.t);
        test::ExpectAnglesNear(out, c.expected, 1e-4f);
    }
}

TEST(VectorToRotation, AimsThePositiveZAxisAlongTheDirection) {
    struct Case {
        Vector3 v;
        EulerAngles expected;
    };
    for (const Case& c : {
             Case{{0, 0, 0}, {0, 0, 0}},
             Case{{0, 0, 5}, {0, 0, 0}},
             Case{{0, 1, 0}, {-90, 0, 0}},
             Case{{0, -1, 0}, {90, 0, 0}},
             Case{{0, 0, -1}, {0, 180, 0}},
             Case{{1, 0, 0}, {0, 90, 0}},
             Case{{-1, 0, 0}, {0, -90, 0}},
             Case{{3, 0, 4}, {0, 36.8699f, 0}},
             Case{{1, 1, 0}, {-45, 90, 0}},
             Case{{0, -1, 1}, {45, 0, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.v);
        EulerAngles rot;
        VectorToRotation(rot, c.v);
        test::ExpectAnglesNear(rot, c.expected, 1e-4f);
    }
}

TEST(VectorToRotation, RotatingTheZAxisByTheResultGivesBackTheDirection) {
    for (const Vector3& v : {Vector3{1, 2, 3}, Vector3{-4, 0.5f, -2}, Vector3{0, -7, 0.001f}, Vector3{1e-5f, 7, 3},
                             Vector3{2, 1e-6f, -5}, Vector3{-3, -3, -3}, Vector3{0, 0, -2}, Vector3{1e-20f, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << v);
        EulerAngles rot;
        VectorToRotation(rot, v);
        EXPECT_EQ(rot.roll, 0.0f);
        Vector3 back;
        RotationToVector(back, rot, Length(v), 3);
        test::ExpectVectorNear(back, v, 2e-6f * Length(v));
    }
}

TEST(RotationToVector, TurnsTheChosenAxisScaledByTheLength) {
    struct Case {
        EulerAngles rot;
        float length;
        int axis;
        Vector3 expected;
    };
    for (const Case& c : {
             Case{{0, 90, 0}, 2, 1, {0, 0, -2}},
             Case{{0, 90, 0}, 2, 2, {0, 2, 0}},
             Case{{0, 90, 0}, 2, 3, {2, 0, 0}},
             Case{{0, 90, 0}, 2, 0, {2, 0, 0}},  // any axis but 1 and 2 is z
             Case{{0, 90, 0}, 2, 7, {2, 0, 0}},
             Case{{30, 0, 0}, 1, 3, {0, -0.5f, 0.8660254f}},
             Case{{0, 0, 90}, 3, 1, {0, 3, 0}},
             Case{{0, 0, 90}, -1, 2, {1, 0, 0}},
         }) {
        SCOPED_TRACE(testing::Message() << c.rot << " length " << c.length << " axis " << c.axis);
        Vector3 v;
        RotationToVector(v, c.rot, c.length, c.axis);
        test::ExpectVectorNear(v, c.expected, 1e-6f);
    }
}

}  // namespace
}  // namespace orv
