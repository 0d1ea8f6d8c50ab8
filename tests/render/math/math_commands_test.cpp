// The matrix and vector commands called through a bound command table, as compiled code calls
// them, on matrices and vectors in the caller's memory.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "tests/render/math/math_expect.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using render::EulerAngles;
using render::Matrix4x4;
using render::Vector3;
using test::MatrixOf;

namespace {

using Floats16 = std::array<float, 16>;

// Matrices here are 16 floats, row by row, for row vectors: elements 12 to 14 hold the
// translation, and elements 3, 7, 11 and 15 form column 3.
constexpr Floats16 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The rotation (pitch 90, yaw 180, roll -90), whose three angles are told apart by its matrix.
constexpr Floats16 kTurned = {0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1};
// The inverse of a pure rotation is its transpose, so this is kTurned with rows and columns
// exchanged: the first row (0, -1, 0) is the first column of kTurned.
constexpr Floats16 kTurnedInverse = {0, -1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, 1};

// GoogleTest constructs a new fixture for each test, so no test sees another's table. bound must
// stay declared before cmd, because members are initialised in declaration order and cmd is taken
// from bound.
class MatrixVectorCommands : public ::testing::Test {
 protected:
    test::BoundTable bound{host::kBindValidating};
    client::CommandCells cmd = bound.Cells();
};

// Memory that a command is to fill: every element starts as 7.
Floats16 Garbage() {
    // No matrix expected by the building test contains a 7, so an element that a command leaves
    // unwritten cannot pass for a result there.
    Floats16 m;
    m.fill(7);
    return m;
}

TEST_F(MatrixVectorCommands, BuildMatricesInTheCallersMemory) {
    using Build = std::function<void(float*)>;
    struct Case {
        std::string name;
        Build build;
        Floats16 expected;
    };
    float v[3] = {1, 2, 3};
    float scale[3] = {2, 3, 4};
    float turn[3] = {90, 180, -90};
    // The two projections follow from their arguments. Ortho with width 4, height 2 and depth 1 to
    // 3 scales by 2/4, 2/2 and 1/(3-1) = 0.5, and moves z by -1 * 0.5. Perspective with 90 degrees
    // and aspect 2 has the y scale cot(45) = 1, the x scale 1/2, the z scale 3/(3-1) = 1.5 and the
    // z offset -1.5; the 1 in element 11 copies z into w.
    const std::vector<Case> cases = {
        {"MatrixIdentity", [&](float* m) { cmd.MatrixIdentity(m); }, kIdentity},
        {"MatrixTranslation",
         [&](float* m) { cmd.MatrixTranslation(m, 1, 2, 3); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"MatrixTranslationEx",
         [&](float* m) { cmd.MatrixTranslationEx(m, v); },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"MatrixScaling",
         [&](float* m) { cmd.MatrixScaling(m, 2, 3, 4); },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"MatrixScalingEx",
         [&](float* m) { cmd.MatrixScalingEx(m, scale); },
         {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
        {"MatrixOrthoEx",
         [&](float* m) { cmd.MatrixOrthoEx(m, 4, 2, 1, 3); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1}},
        {"MatrixPerspectiveEx",
         [&](float* m) { cmd.MatrixPerspectiveEx(m, 90, 2, 1, 3); },
         {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}},
        // The elementary rotations start from identity: the translation is cleared.
        {"MatrixRotationX",
         [&](float* m) { cmd.MatrixRotationX(m, 90); },
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        {"MatrixRotationY",
         [&](float* m) { cmd.MatrixRotationY(m, 90); },
         {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"MatrixRotationZ",
         [&](float* m) { cmd.MatrixRotationZ(m, 90); },
         {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"MatrixRotationXYZ", [&](float* m) { cmd.MatrixRotationXYZ(m, 90, 180, -90); }, kTurned},
        {"MatrixRotationXYZEx", [&](float* m) { cmd.MatrixRotationXYZEx(m, turn); }, kTurned},
        {"MatrixRotationInvXYZ", [&](float* m) { cmd.MatrixRotationInvXYZ(m, 90, 180, -90); }, kTurnedInverse},
        {"MatrixRotationInvXYZEx", [&](float* m) { cmd.MatrixRotationInvXYZEx(m, turn); }, kTurnedInverse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Floats16 m = Garbage();
        c.build(m.data());
        // The tolerance is for the rotations: 90 degrees in radians is rounded, so its computed
        // cosine need not be exactly 0.
        test::ExpectMatrixNear(MatrixOf(m), MatrixOf(c.expected), 1e-6f);
    }
}

TEST_F(MatrixVectorCommands, SetTranslationKeepsTheRotationWhileTranslationResetsIt) {
    float v[3] = {4, 5, 6};
    const Floats16 turnedAndMoved = {0, 0, 1, 0, -1, 0, 0, 0, 0, -1, 0, 0, 4, 5, 6, 1};
    const Floats16 moved = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    struct Case {
        std::string name;
        std::function<void(float*)> apply;
        Floats16 expected;
    };
    for (const Case& c : std::vector<Case>{
             {"MatrixSetTranslation", [&](float* m) { cmd.MatrixSetTranslation(m, 4, 5, 6); }, turnedAndMoved},
             {"MatrixSetTranslationEx", [&](float* m) { cmd.MatrixSetTranslationEx(m, v); }, turnedAndMoved},
             {"MatrixTranslation", [&](float* m) { cmd.MatrixTranslation(m, 4, 5, 6); }, moved},
             {"MatrixTranslationEx", [&](float* m) { cmd.MatrixTranslationEx(m, v); }, moved},
         }) {
        SCOPED_TRACE(c.name);
        // The start is a rotation and not garbage, since the two kinds of command differ only in
        // what they do to the upper 3x3 part. Both must put 4, 5, 6 into elements 12 to 14.
        Floats16 m = kTurned;
        c.apply(m.data());
        test::ExpectMatrixNear(MatrixOf(m), MatrixOf(c.expected), 0);
    }
}

TEST_F(MatrixVectorCommands, CombiningCommandsMayWriteOverAnInput) {
    const Floats16 a = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const Floats16 b = {2, 0, -1, 1, 1, 3, 0, -2, 0, 1, 4, 1, -1, 2, 0, 3};
    // Rows of a times columns of b: the first element is 1*2 + 2*1 + 3*0 + 4*-1 = 0. The 3x3
    // product leaves out the fourth term, which gives 4, and fills the rest from identity.
    const Floats16 product = {0, 17, 11, 12, 8, 41, 23, 24, 16, 65, 35, 36, 24, 89, 47, 48};
    const Floats16 product3x3 = {4, 9, 11, 0, 16, 25, 23, 0, 28, 41, 35, 0, 0, 0, 0, 1};
    struct Case {
        std::string name;
        void (client::CommandCells::*command)(float*, float*, float*) const;
        Floats16 expected;
    };
    for (const Case& c : {Case{"MatrixMultiply", &client::CommandCells::MatrixMultiply, product},
                          Case{"MatrixMultiply3x3", &client::CommandCells::MatrixMultiply3x3, product3x3}}) {
        SCOPED_TRACE(c.name);
        Floats16 x = a, y = b;
        (cmd.*c.command)(x.data(), x.data(), y.data());
        // A product written straight into its input would fail here. With 0 and 17 already stored
        // over the first two elements of a, the third would come out as 3*4 = 12 instead of -1 +
        // 12 = 11. The comparison can be exact because small integers are exact in floats.
        EXPECT_EQ(x, c.expected) << "out = a";
        // The first call wrote its product over x, so a is restored before y becomes the output.
        x = a;
        (cmd.*c.command)(y.data(), x.data(), y.data());
        EXPECT_EQ(y, c.expected) << "out = b";
    }

    Floats16 m = b;
    cmd.MatrixInverse(m.data(), m.data());
    // The elements of this inverse are whole multiples of 1/128, which floats hold exactly, so
    // scaling by 128 gives integers to compare. As a check, the first row of b times the first
    // column below is 2*52 + 0*-4 - 1*-4 + 1*20 = 128.
    for (float& e : m) e *= 128;
    EXPECT_EQ(m, (Floats16{52, 7, 13, -17, -4, 29, -1, 21, -4, -3, 31, -11, 20, -17, 5, 23}));

    m = a;
    // In place, each pair across the diagonal has to be exchanged: storing the 5 over the 2 before
    // the 2 is saved would lose it.
    cmd.MatrixTranspose(m.data(), m.data());
    EXPECT_EQ(m, (Floats16{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
}

TEST_F(MatrixVectorCommands, TheInverseOfASingularMatrixIsACopy) {
    // The second matrix is singular because its rows are evenly spaced: the first plus the third
    // is twice the second. The output starts as sevens, so returning without writing the copy
    // would fail too.
    for (const Floats16& singular : {Floats16{}, Floats16{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}}) {
        Floats16 in = singular, out = Garbage();
        cmd.MatrixInverse(out.data(), in.data());
        EXPECT_EQ(out, singular);
        EXPECT_EQ(in, singular);
    }
}

TEST_F(MatrixVectorCommands, EulerAnglesOfAMatrixSnapAtThePolesUnlessTheFlagIsClear) {
    Floats16 m;
    cmd.MatrixRotationXYZ(m.data(), 90, 30, 0);
    // Both triples are read from the same matrix, built with pitch 90 and yaw 30. Snapping gives
    // pitch 90 and yaw -30; without it the yaw stays 30 and the pitch stops at 89.1897, the angle
    // whose sine is 0.9999.
    const EulerAngles snapped{90, -30, 0}, clamped{89.1897f, 30, 0};
    // The Ex forms write three consecutive floats, the plain forms three separate variables.
    auto ex = [&](std::int32_t flag) {
        // flag is captured by value because the returned lambda runs later, in the loop over the
        // cases, when the parameter of ex no longer exists. The matrix can be captured by
        // reference, as it lives until the test ends.
        return [&, flag] {
            float r[3] = {7, 7, 7};
            cmd.GetMatrixEulerEx(r, m.data(), flag);
            return EulerAngles{r[0], r[1], r[2]};
        };
    };
    auto plain = [&](std::int32_t flag) {
        return [&, flag] {
            float pitch = 7, yaw = 7, roll = 7;
            cmd.GetMatrixEuler(&pitch, &yaw, &roll, m.data(), flag);
            return EulerAngles{pitch, yaw, roll};
        };
    };
    struct Case {
        std::string name;
        std::function<EulerAngles()> read;
        EulerAngles expected;
    };
    // Slots 568 and 569 take no flag and must answer as flag 1 does. Of the wide flags, 256 has a
    // low byte of 0 and clamps, while 0x102 has a low byte of 2 and snaps, so the byte need not be
    // exactly 1.
    const std::vector<Case> cases = {
        {"GetMatrixEulerEx slot 568",
         [&] {
             float r[3] = {7, 7, 7};
             cmd.GetMatrixEulerEx_568(r, m.data());
             return EulerAngles{r[0], r[1], r[2]};
         },
         snapped},
        {"GetMatrixEuler slot 569",
         [&] {
             float pitch = 7, yaw = 7, roll = 7;
             cmd.GetMatrixEuler_569(&pitch, &yaw, &roll, m.data());
             return EulerAngles{pitch, yaw, roll};
         },
         snapped},
        {"GetMatrixEulerEx flag 1", ex(1), snapped},
        {"GetMatrixEulerEx flag 0", ex(0), clamped},
        {"GetMatrixEulerEx flag 256", ex(256), clamped},  // only the low byte counts
        {"GetMatrixEulerEx flag 0x102", ex(0x102), snapped},
        {"GetMatrixEuler flag 1", plain(1), snapped},
        {"GetMatrixEuler flag 0", plain(0), clamped},
        {"GetMatrixEuler flag 256", plain(256), clamped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExpectAnglesNear(c.read(), c.expected, 1e-3f);
    }
}

TEST_F(MatrixVectorCommands, TransformAndTranslateVectors) {
    Floats16 projection;
    cmd.MatrixPerspectiveEx(projection.data(), 90, 1, 1, 3);
    Floats16 moved;
    cmd.MatrixRotationXYZ(moved.data(), 30, 40, 50);
    // The order matters: the rotation command fills the whole matrix, which is uninitialised until
    // then, and would clear a translation set before it.
    cmd.MatrixSetTranslation(moved.data(), 1, 2, 3);

    // A projection's point keeps its undivided coordinates (w = 2 is not applied).
    float v[3] = {2, 2, 2};
    cmd.VecTransformCoord3DEx(v, projection.data());
    // The z scale is 3/(3-1) = 1.5 and the offset -1.5, so z becomes 2*1.5 - 1.5 = 1.5. Dividing
    // by w would have given (1, 1, 0.75).
    test::ExpectVectorNear({v[0], v[1], v[2]}, {2, 2, 1.5f}, 1e-6f);
    float x = 2, y = 2, z = 2;
    cmd.VecTransformCoord3D(&x, &y, &z, projection.data());
    test::ExpectVectorNear({x, y, z}, {2, 2, 1.5f}, 1e-6f);

    // Translation uses only row 3.
    float w[3] = {1, 1, 1};
    cmd.VecTranslateCoord3DEx(w, moved.data());
    // The sum is (1, 1, 1) + (1, 2, 3). The matrix also holds a rotation by 30, 40 and 50 degrees,
    // which would show in the result if it were applied.
    test::ExpectVectorNear({w[0], w[1], w[2]}, {2, 3, 4}, 0);
    x = y = z = 1;
    cmd.VecTranslateCoord3D(&x, &y, &z, moved.data());
    test::ExpectVectorNear({x, y, z}, {2, 3, 4}, 0);

    // The full transform of a point with the rotation and the translation.
    float u[3] = {0, 0, 1};
    Floats16 pitched;
    cmd.MatrixRotationX(pitched.data(), 30);
    cmd.MatrixSetTranslation(pitched.data(), 1, 2, 3);
    cmd.VecTransformCoord3DEx(u, pitched.data());
    // Pitch 30 sends z to (0, -0.5, 0.8660254), and adding (1, 2, 3) gives the expected point.
    test::ExpectVectorNear({u[0], u[1], u[2]}, {1, 1.5f, 3.8660254f}, 1e-6f);
}

TEST_F(MatrixVectorCommands, NormalizeAnswersZeroAndLeavesAZeroVectorUntouched) {
    struct Case {
        Vector3 in;
        // 1 when the vector was normalized, 0 when it has no length to divide by. A vector already
        // of unit length still answers 1.
        std::int32_t result;
        Vector3 out;
    };
    for (const Case& c : {Case{{0, 0, 0}, 0, {0, 0, 0}}, Case{{0, 3, 4}, 1, {0, 0.6f, 0.8f}},
                          Case{{-2, 0, 0}, 1, {-1, 0, 0}}, Case{{0, 1, 0}, 1, {0, 1, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z);
        float v[3] = {c.in.x, c.in.y, c.in.z};
        EXPECT_EQ(cmd.VecNormalize3DEx(v), c.result);
        test::ExpectVectorNear({v[0], v[1], v[2]}, c.out, 1e-7f);
        float x = c.in.x, y = c.in.y, z = c.in.z;
        EXPECT_EQ(cmd.VecNormalize3D(&x, &y, &z), c.result);
        test::ExpectVectorNear({x, y, z}, c.out, 1e-7f);
    }
}

TEST_F(MatrixVectorCommands, DotCrossAndLengthInBothForms) {
    float a[3] = {1, 2, 3}, b[3] = {-4, 5, 0.5f};
    // 1*-4 + 2*5 + 3*0.5 = 7.5, with each term exact in floats, so no tolerance is needed.
    EXPECT_EQ(cmd.VecDot3DEx(a, b), 7.5f);
    EXPECT_EQ(cmd.VecDot3D(1, 2, 3, -4, 5, 0.5f), 7.5f);
    EXPECT_EQ(cmd.VecLength3DEx(b), cmd.VecLength3D(-4, 5, 0.5f));
    EXPECT_NEAR(cmd.VecLength3D(-4, 5, 0.5f), 6.4226162f, 1e-6f);
    float c[3] = {2, 3, 6};
    EXPECT_EQ(cmd.VecLength3DEx(c), 7.0f);
    EXPECT_EQ(cmd.VecLengthSq3DEx(c), 49.0f);
    EXPECT_EQ(cmd.VecLengthSq3D(2, 3, 6), 49.0f);

    float x = 0, y = 0, z = 0;
    cmd.VecCross3D(&x, &y, &z, 1, 2, 3, -4, 5, 0.5f);
    test::ExpectVectorNear({x, y, z}, {-14, -12.5f, 13}, 0);
    // The output may be either input.
    cmd.VecCross3DEx(a, a, b);
    // Storing x before y is computed would spoil this result: with a[0] already -14, y would be
    // 3*-4 + 14*0.5 = -5 instead of 3*-4 - 1*0.5 = -12.5.
    test::ExpectVectorNear({a[0], a[1], a[2]}, {-14, -12.5f, 13}, 0);
    // a now holds the product, so the first operand is supplied afresh for the call that writes
    // over b.
    float d[3] = {1, 2, 3};
    cmd.VecCross3DEx(b, d, b);
    test::ExpectVectorNear({b[0], b[1], b[2]}, {-14, -12.5f, 13}, 0);
}

TEST_F(MatrixVectorCommands, RotationsAndDirectionsInBothForms) {
    // Blending the short way through yaw 180; the Ex output may be its start.
    float pitch = 7, yaw = 7, roll = 7;
    cmd.RotSlerp(&pitch, &yaw, &roll, 0, 170, 0, 0, -170, 0, 0.5f);
    // From 170 to -170 the short way is 20 degrees through 180, and its middle is 180; averaging
    // the plain numbers would give 0.
    test::ExpectAnglesNear({pitch, yaw, roll}, {0, 180, 0}, 1e-4f);
    float from[3] = {10, 20, 30}, to[3] = {40, 50, 60};
    cmd.RotSlerpEx(from, from, to, 0.25f);
    // Each angle goes a quarter of its 30 degrees: 10 + 0.25*30 = 17.5. As from is also the
    // output, its start values must be read before they are replaced.
    test::ExpectAnglesNear({from[0], from[1], from[2]}, {17.5f, 27.5f, 37.5f}, 1e-4f);

    // The direction (1, 1, 0) is reached by yaw 90 and pitch -45.
    float dir[3] = {1, 1, 0};
    float rot[3] = {7, 7, 7};
    cmd.Vec2Rot3DEx(rot, dir);
    test::ExpectAnglesNear({rot[0], rot[1], rot[2]}, {-45, 90, 0}, 1e-4f);
    pitch = yaw = roll = 7;
    cmd.Vec2Rot3D(&pitch, &yaw, &roll, 1, 1, 0);
    test::ExpectAnglesNear({pitch, yaw, roll}, {-45, 90, 0}, 1e-4f);
    EXPECT_NEAR(cmd.Vec2RotX3DEx(dir), -45, 1e-4f);
    EXPECT_NEAR(cmd.Vec2RotX3D(1, 1, 0), -45, 1e-4f);
    EXPECT_NEAR(cmd.Vec2RotY3DEx(dir), 90, 1e-4f);
    EXPECT_NEAR(cmd.Vec2RotY3D(1, 1, 0), 90, 1e-4f);
    // Straight back along z is the end of the yaw range, and the expected sign is positive. The
    // zero vector on the next line has no direction, and its pitch must be 0, not NaN.
    EXPECT_EQ(cmd.Vec2RotY3D(0, 0, -1), 180.0f);
    EXPECT_EQ(cmd.Vec2RotX3D(0, 0, 0), 0.0f);
}

TEST_F(MatrixVectorCommands, RotationToVectorTakesTheAxisOnlyInItsLaterSlots) {
    // Yaw 90 sends x to -z, y to y and z to x.
    float r[3] = {0, 90, 0};
    auto ex = [&](std::int32_t axis) {
        return [&, axis] {
            float v[3] = {7, 7, 7};
            cmd.Rot2Vec3DEx(v, r, 2, axis);
            return Vector3{v[0], v[1], v[2]};
        };
    };
    auto plain = [&](std::int32_t axis) {
        return [&, axis] {
            float x = 7, y = 7, z = 7;
            cmd.Rot2Vec3D(&x, &y, &z, 0, 90, 0, 2, axis);
            return Vector3{x, y, z};
        };
    };
    struct Case {
        std::string name;
        std::function<Vector3()> point;
        Vector3 expected;
    };
    // The vector has length 2 and lies along the chosen axis before the turn: 1 is x, 2 is y and 3
    // is z. Values outside that range, here 0 and 7, fall back to z, which is also what slots 592
    // and 593 use, having no axis argument.
    const std::vector<Case> cases = {
        {"Rot2Vec3DEx slot 592",
         [&] {
             float v[3] = {7, 7, 7};
             cmd.Rot2Vec3DEx_592(v, r, 2);
             return Vector3{v[0], v[1], v[2]};
         },
         {2, 0, 0}},
        {"Rot2Vec3D slot 593",
         [&] {
             float x = 7, y = 7, z = 7;
             cmd.Rot2Vec3D_593(&x, &y, &z, 0, 90, 0, 2);
             return Vector3{x, y, z};
         },
         {2, 0, 0}},
        {"Rot2Vec3DEx axis 1", ex(1), {0, 0, -2}},
        {"Rot2Vec3DEx axis 2", ex(2), {0, 2, 0}},
        {"Rot2Vec3DEx axis 3", ex(3), {2, 0, 0}},
        {"Rot2Vec3DEx axis 0", ex(0), {2, 0, 0}},
        {"Rot2Vec3DEx axis 7", ex(7), {2, 0, 0}},
        {"Rot2Vec3D axis 1", plain(1), {0, 0, -2}},
        {"Rot2Vec3D axis 2", plain(2), {0, 2, 0}},
        {"Rot2Vec3D axis 0", plain(0), {2, 0, 0}},
        {"Rot2Vec3D axis 7", plain(7), {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ExpectVectorNear(c.point(), c.expected, 1e-6f);
    }
}

}  // namespace
}  // namespace orv
