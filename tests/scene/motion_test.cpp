// Moving, turning, pointing and orbiting relative to where an entity is.
#include <cmath>

#include "render/math/matrix_ops.h"
#include "render/math/rotation.h"
#include "scene/transforms/relative_motion.h"
#include "scene/transforms/transforms.h"
#include "tests/scene/scene_fixture.h"

namespace orv::scene::test {
namespace {

using render::Vector3;

using MotionTest = SceneTest;

Vector3 Pos(client::CommandCells& cmd, std::uintptr_t e, int global) {
    float p[3];
    cmd.GetEntPosEx(e, p, global);
    return {p[0], p[1], p[2]};
}

// The entity's axis (1 x, 2 y, 3 z) in world space.
Vector3 WorldAxis(EntityRecord& e, int axis) {
    Vector3 v{axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f, axis == 3 ? 1.0f : 0.0f};
    render::TransformCoord(v, GetEntWorldRotationMatrix(e));
    return v;
}

TEST_F(MotionTest, MoveEntGoesAlongTheEntitysOwnAxesInItsParentsSpace) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.ScaleEnt(parent, 3, 3, 3);
    const std::uintptr_t e = cmd.MakePivot(parent);
    cmd.RotateEnt(e, 0, 90, 0, 0);
    cmd.MoveEnt(e, 0, 0, 1);
    EXPECT_TRUE(VectorNear(Pos(cmd, e, 0), {1, 0, 0}));
    cmd.MoveEnt(e, 1, 2, 0);
    EXPECT_TRUE(VectorNear(Pos(cmd, e, 0), {1, 2, -1}));
}

TEST_F(MotionTest, TranslateEntAddsInTheParentsOrTheWorldsSpace) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.RotateEnt(parent, 0, 90, 0, 0);
    const std::uintptr_t e = cmd.MakePivot(parent);
    cmd.TranslateEnt(e, 1, 0, 0, 0);
    EXPECT_TRUE(VectorNear(Pos(cmd, e, 0), {1, 0, 0}));
    float v[3] = {1, 0, 0};
    cmd.TranslateEntEx(e, v, 1);
    EXPECT_TRUE(VectorNear(Pos(cmd, e, 1), {1, 0, -1}));
}

TEST_F(MotionTest, TurnsAreNormalisedAndAgreeAtTheTopLevel) {
    const std::uintptr_t e = cmd.MakePivot(0);
    for (int i = 0; i < 5; ++i) cmd.TurnEnt(e, 0, 90, 0);
    EXPECT_NEAR(cmd.GetEntRotY(e, 0), 90.0f, 1e-3f);

    const std::uintptr_t a = cmd.MakePivot(0);
    const std::uintptr_t b = cmd.MakePivot(0);
    cmd.TurnEntLocal(a, 10, 20, 30, 0, 0);
    cmd.TurnEntLocal(b, 10, 20, 30, 1, 0);
    EXPECT_TRUE(MatrixNear(GetEntWorldRotationMatrix(E(a)), GetEntWorldRotationMatrix(E(b))));

    // About the entity's own axes: turning yaw 90 then pitch 90 locally tips its own x axis.
    const std::uintptr_t c = cmd.MakePivot(0);
    cmd.RotateEnt(c, 0, 90, 0, 0);
    cmd.TurnEntLocal(c, 0, 0, 90, 0, 0);
    EXPECT_TRUE(VectorNear(WorldAxis(E(c), 3), {1, 0, 0}, 1e-4f)) << "rolling keeps the forward axis";
}

TEST_F(MotionTest, PointEntRatesAndAxes) {
    struct Case {
        const char* what;
        float rate;
        bool turns;
    };
    for (const Case& c : {Case{"zero rate", 0.0f, false}, Case{"negative rate", -1.0f, false},
                          Case{"NaN rate", std::nanf(""), false}, Case{"rate 2 acts as 1", 2.0f, true}}) {
        const std::uintptr_t e = cmd.MakePivot(0);
        cmd.PositionEnt(e, 1, 1, 1, 0);
        cmd.PointEnt(e, 5, 1, 1, 3, c.rate, 0);
        if (c.turns) {
            EXPECT_TRUE(VectorNear(WorldAxis(E(e), 3), {1, 0, 0}, 1e-4f)) << c.what;
        } else {
            EXPECT_EQ(E(e).rotation.yaw, 0.0f) << c.what;
        }
        cmd.KillEnt(e);
    }
    // Each axis, in Euler and orbit mode, ends pointing at the target, also under a moved and
    // turned parent. The targets keep the resulting pitch away from the poles, where the angles
    // read back from a matrix are held short of 90 degrees.
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.RotateEnt(parent, 0, -30, 0, 0);
    cmd.PositionEnt(parent, 0, 2, 0, 0);
    const Vector3 targets[] = {{3, -4, 12}, {3, 12, -4}, {3, -4, 12}};
    for (int orbit = 0; orbit < 2; ++orbit)
        for (int axis = 1; axis <= 3; ++axis) {
            // The direction is taken from where the entity is; in orbit mode the turn then
            // carries it round its parent's origin.
            const std::uintptr_t e = cmd.MakePivot(parent);
            cmd.PositionEnt(e, 1, 0, 0, 1);
            const Vector3 target = targets[axis - 1];
            cmd.PointEnt(e, target.x, target.y, target.z, axis, 1.0f, orbit);
            Vector3 expected{target.x - 1, target.y, target.z};
            const float length = std::sqrt(expected.x * expected.x + expected.y * expected.y + expected.z * expected.z);
            expected = {expected.x / length, expected.y / length, expected.z / length};
            EXPECT_TRUE(VectorNear(WorldAxis(E(e), axis), expected, 2e-3f)) << "axis " << axis << " orbit " << orbit;
            cmd.KillEnt(e);
        }
}

TEST_F(MotionTest, PointingAtNothingChangesNothing) {
    const std::uintptr_t e = cmd.MakePivot(0);
    cmd.RotateEnt(e, 0, 30, 0, 0);
    cmd.PointEntAtEnt(e, 0, 3, 1.0f, 0);
    cmd.AlignEntToEnt(e, 0, 3, 1.0f, 1);
    cmd.PointEnt(e, 0, 0, 0, 3, 1.0f, 1);  // its own position in orbit mode: no axis to turn about
    EXPECT_NEAR(cmd.GetEntRotY(e, 0), 30.0f, 1e-4f);
    EXPECT_TRUE(VectorNear(Pos(cmd, e, 0), {0, 0, 0}));
}

// In Euler mode a zero direction (a point at the entity's own position, an entity at the same
// place, the direction (0, 0, 0)) has pitch and yaw 0: the entity turns towards the rotation that
// lays its axis onto its parent's z axis (x by yaw -90, y by pitch 90, z unturned), by the rate.
TEST_F(MotionTest, PointingAlongAZeroDirectionTurnsTowardsTheAxisBasis) {
    enum class How { PointEnt, PointEntAtEnt, AlignEnt };
    struct Case {
        const char* what;
        How how;
        int axis;
        float rate;
        render::EulerAngles expected;  // the local rotation after the command (from yaw 60)
        float tolerance = 1e-4f;
    };
    const Case cases[] = {
        {"PointEnt at itself, z", How::PointEnt, 3, 1.0f, {0, 0, 0}},
        {"PointEnt at itself, x", How::PointEnt, 1, 1.0f, {0, -90, 0}},
        // Angles read back from a matrix hold the pitch short of 90 degrees.
        {"PointEnt at itself, y", How::PointEnt, 2, 1.0f, {90, 0, 0}, 2e-2f},
        {"PointEnt at itself, half the way", How::PointEnt, 3, 0.5f, {0, 30, 0}},
        {"PointEntAtEnt at the same place", How::PointEntAtEnt, 3, 1.0f, {0, 0, 0}},
        {"AlignEnt along (0, 0, 0)", How::AlignEnt, 1, 1.0f, {0, -90, 0}},
    };
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.RotateEnt(parent, 10, -40, 0, 0);
    cmd.PositionEnt(parent, 2, 3, 4, 0);
    for (const Case& c : cases) {
        const std::uintptr_t e = cmd.MakePivot(parent);
        cmd.PositionEnt(e, 1, -2, 5, 0);
        cmd.RotateEnt(e, 0, 60, 0, 0);
        const Vector3 at = Pos(cmd, e, 1);
        const std::uintptr_t other = cmd.MakePivot(0);
        cmd.PositionEnt(other, at.x, at.y, at.z, 1);
        if (c.how == How::PointEnt) cmd.PointEnt(e, at.x, at.y, at.z, c.axis, c.rate, 0);
        if (c.how == How::PointEntAtEnt) cmd.PointEntAtEnt(e, other, c.axis, c.rate, 0);
        if (c.how == How::AlignEnt) cmd.AlignEnt(e, 0, 0, 0, c.axis, c.rate, 0);
        render::Matrix4x4 expected;
        render::MatrixRotationEuler(expected, c.expected);
        EXPECT_TRUE(MatrixNear(GetEntLocalRotationMatrix(E(e)), expected, c.tolerance)) << c.what;
        EXPECT_TRUE(VectorNear(Pos(cmd, e, 0), {1, -2, 5})) << c.what;
        cmd.KillEnt(other);
        cmd.KillEnt(e);
    }
}

TEST_F(MotionTest, AligningStraightAwayInOrbitModeTurnsHalfRound) {
    const std::uintptr_t e = cmd.MakePivot(0);
    cmd.AlignEnt(e, 0, -1, 0, 2, 1.0f, 1);
    EXPECT_TRUE(VectorNear(WorldAxis(E(e), 2), {0, -1, 0}, 1e-4f));
    const std::uintptr_t other = cmd.MakePivot(0);
    cmd.RotateEnt(other, 0, 90, 0, 0);
    const std::uintptr_t f = cmd.MakePivot(0);
    cmd.AlignEntToEnt(f, other, 3, 1.0f, 0);
    EXPECT_TRUE(VectorNear(WorldAxis(E(f), 3), {1, 0, 0}, 1e-4f));
}

TEST_F(MotionTest, OrbitEntCarriesTheEntityRoundItsCentreScaledByWorldTime) {
    struct Case {
        float worldTime;
        float turned;
    };
    for (const Case& c : {Case{1.0f, 90.0f}, Case{0.5f, 45.0f}}) {
        cmd.SetWorldTime(H(world), c.worldTime);
        const std::uintptr_t e = cmd.MakePivot(0);
        cmd.PositionEnt(e, 10, 0, 0, 0);
        const float x = cmd.GetEntPosX(e, 0);  // world time applies to the placing too
        cmd.OrbitEnt(e, 90);
        const Vector3 p = Pos(cmd, e, 0);
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), x, 1e-3f);
        EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        EXPECT_NEAR(cmd.GetEntRotY(e, 0), c.turned, 1e-3f);
        const float expectedAngle = c.turned * 3.14159265f / 180.0f;
        EXPECT_NEAR(p.x, x * std::cos(expectedAngle), 1e-3f);
        EXPECT_NEAR(p.z, -x * std::sin(expectedAngle), 1e-3f);
        cmd.KillEnt(e);
    }
    cmd.SetWorldTime(H(world), 1.0f);
}

TEST_F(MotionTest, OrbitAxisAndCentreAreStoredInTheParentsSpace) {
    struct Case {
        Vector3 given;
        Vector3 stored;
    };
    const std::uintptr_t e = cmd.MakePivot(0);
    for (const Case& c : {Case{{0, 0, 0}, {0, 1, 0}}, Case{{0, 2, 0}, {0, 1, 0}}, Case{{3, 0, 4}, {0.6f, 0, 0.8f}}}) {
        cmd.SetEntOrbitAxis(e, c.given.x, c.given.y, c.given.z, 0);
        float a[3];
        cmd.GetEntOrbitAxisEx(e, a, 0);
        EXPECT_TRUE(VectorNear({a[0], a[1], a[2]}, c.stored));
    }
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.PositionEnt(parent, 5, 0, 0, 0);
    cmd.RotateEnt(parent, 0, 90, 0, 0);
    cmd.ScaleEnt(parent, 2, 2, 2);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.SetEntOrbitCenter(child, 5, 0, 2, 1);
    EXPECT_TRUE(VectorNear(
        {cmd.GetEntOrbitCenterX(child, 0), cmd.GetEntOrbitCenterY(child, 0), cmd.GetEntOrbitCenterZ(child, 0)},
        {-1, 0, 0}));
    float c[3];
    cmd.GetEntOrbitCenter(child, &c[0], &c[1], &c[2], 1);
    EXPECT_TRUE(VectorNear({c[0], c[1], c[2]}, {5, 0, 2}));
    cmd.SetEntOrbitAxis(child, 1, 0, 0, 1);
    EXPECT_TRUE(VectorNear(
        {cmd.GetEntOrbitAxisX(child, 0), cmd.GetEntOrbitAxisY(child, 0), cmd.GetEntOrbitAxisZ(child, 0)}, {0, 0, 1}));
    EXPECT_TRUE(VectorNear(
        {cmd.GetEntOrbitAxisX(child, 1), cmd.GetEntOrbitAxisY(child, 1), cmd.GetEntOrbitAxisZ(child, 1)}, {1, 0, 0}));
}

}  // namespace
}  // namespace orv::scene::test
