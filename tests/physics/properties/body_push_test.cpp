// Forces, impulses and torques through the commands against the closed form, with gravity off: the
// executor applies each push before the next step, and the step integrates v += F dt / m,
// w += I^-1 T dt; an impulse J changes v by J / m and w by I^-1 (r x J). I is that of the body's
// size, also after a scale change.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {
namespace {

using Force6 = void (*)(std::uintptr_t, float, float, float, float, float, float, std::int32_t);

// The box of every row: half extents (0.5, 1, 1.5), mass 2; its inertia about its axes is
// m (b^2 + c^2) / 3 and so on.
constexpr float kMass = 2.0f;
const btVector3 kHalf(0.5f, 1.0f, 1.5f);
btVector3 BoxInertia() {
    const float a = kHalf.x(), b = kHalf.y(), c = kHalf.z();
    return btVector3(kMass * (b * b + c * c) / 3, kMass * (a * a + c * c) / 3, kMass * (a * a + b * b) / 3);
}

TEST_F(BodyCommandTest, PushesAgainstTheClosedForm) {
    GravityOff();
    const btVector3 I = BoxInertia();
    const float n = 5;  // ticks of the held rows
    float force[3] = {4, -2, 6};
    float at[3] = {0, 0, 0};
    float impulse[3] = {0, 3, 0};
    float arm[3] = {1, 0, 0};
    float torque[3] = {0, 0, 2};  // about a principal axis: no gyroscopic turn
    struct Case {
        std::string name;
        int ticks;
        std::function<void(std::uintptr_t)> perTick;
        btVector3 v;
        btVector3 w;
    };
    const btVector3 zero(0, 0, 0);
    const btVector3 heldV = btVector3(4, -2, 6) * (n * kDt / kMass);
    const Case cases[] = {
        {"central impulse", 1, [&](std::uintptr_t h) { cmd.ApplyEntCentralImpulse(h, 2, 4, -6, 0); },
         btVector3(1, 2, -3), zero},
        {"central impulse Ex", 1, [&](std::uintptr_t h) { cmd.ApplyEntCentralImpulseEx(h, force, 0); },
         btVector3(2, -1, 3), zero},
        {"offset impulse", 1, [&](std::uintptr_t h) { cmd.ApplyEntImpulse(h, 0, 3, 0, 1, 0, 0, 0); },
         btVector3(0, 1.5f, 0), btVector3(0, 0, 3 / I.z())},
        {"offset impulse, second slot", 1, [&](std::uintptr_t h) { Slot<Force6>(2110)(h, 0, 3, 0, 1, 0, 0, 0); },
         btVector3(0, 1.5f, 0), btVector3(0, 0, 3 / I.z())},
        {"offset impulse Ex", 1, [&](std::uintptr_t h) { cmd.ApplyEntImpulseEx(h, impulse, arm, 0); },
         btVector3(0, 1.5f, 0), btVector3(0, 0, 3 / I.z())},
        {"two posts before a run", 1,
         [&](std::uintptr_t h) {
             cmd.ApplyEntCentralImpulse(h, 2, 4, -6, 0);
             cmd.ApplyEntCentralImpulse(h, 2, 4, -6, 0);
         },
         btVector3(2, 4, -6), zero},
        {"central force held", 5, [&](std::uintptr_t h) { cmd.ApplyEntCentralForce(h, 4, -2, 6, 0); }, heldV, zero},
        {"central force Ex held", 5, [&](std::uintptr_t h) { cmd.ApplyEntCentralForceEx(h, force, 0); }, heldV, zero},
        {"force at the centre", 5, [&](std::uintptr_t h) { cmd.ApplyEntForce(h, 4, -2, 6, 0, 0, 0, 0); }, heldV, zero},
        {"force at the centre, second slot", 5, [&](std::uintptr_t h) { Slot<Force6>(2106)(h, 4, -2, 6, 0, 0, 0, 0); },
         heldV, zero},
        {"force Ex at the centre", 5, [&](std::uintptr_t h) { cmd.ApplyEntForceEx(h, force, at, 0); }, heldV, zero},
        {"offset force held", 5, [&](std::uintptr_t h) { cmd.ApplyEntForce(h, 0, 3, 0, 1, 0, 0, 0); },
         btVector3(0, 3 * n * kDt / kMass, 0), btVector3(0, 0, 3 * n * kDt / I.z())},
        {"torque impulse", 1, [&](std::uintptr_t h) { cmd.ApplyEntTorqueImpulse(h, 0, 0, 2, 0); }, zero,
         btVector3(0, 0, 2 / I.z())},
        {"torque impulse Ex", 1, [&](std::uintptr_t h) { cmd.ApplyEntTorqueImpulseEx(h, torque, 0); }, zero,
         btVector3(0, 0, 2 / I.z())},
        {"torque held", 5, [&](std::uintptr_t h) { cmd.ApplyEntTorque(h, 0, 1, 0, 0); }, zero,
         btVector3(0, n * kDt / I.y(), 0)},
        {"torque Ex held", 5, [&](std::uintptr_t h) { cmd.ApplyEntTorqueEx(h, torque, 0); }, zero,
         btVector3(0, 0, 2 * n * kDt / I.z())},
        {"force cleared before the step", 1,
         [&](std::uintptr_t h) {
             cmd.ApplyEntCentralForce(h, 4, -2, 6, 0);
             cmd.ApplyEntTorque(h, 0, 1, 0, 0);
             cmd.ClearEntForces(h, 0);
         },
         zero, zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t h = MakeBody({0, 0, 0}, {kHalf.x(), kHalf.y(), kHalf.z()}, kMass);
        Tick();  // the body joins the world
        for (int i = 0; i < c.ticks; ++i) {
            c.perTick(h);
            Tick();
        }
        float v[3] = {0, 0, 0}, w[3] = {0, 0, 0};
        cmd.GetEntLinearVelocityEx(h, v);
        cmd.GetEntAngularVelocityEx(h, w);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(v[axis], c.v[axis], 1e-4f + 1e-4f * std::fabs(c.v[axis])) << "v axis " << axis;
            EXPECT_NEAR(w[axis], c.w[axis], 1e-4f + 1e-4f * std::fabs(c.w[axis])) << "w axis " << axis;
        }
        EXPECT_FLOAT_EQ(cmd.GetEntLinearVelocityY(h), v[1]);
        EXPECT_FLOAT_EQ(cmd.GetEntAngularVelocityZ(h), w[2]);
        cmd.KillEnt(h);
    }
}

// A torque impulse turns a body by the inertia of its size as simulated, also when the entity is
// scaled after its body was built: grown or shrunk then, a cube of half size 0.5 takes the spin of
// the cube built at its new scale, w = L / I with I = 2 m h^2 / 3 for the scaled half size h.
TEST_F(BodyCommandTest, ABodyScaledAfterItsBuildTurnsByItsNewSize) {
    GravityOff();
    auto cube = [&](float x, float scale) {
        const std::uintptr_t h = cmd.MakePivot(0);
        cmd.PositionEnt(h, x, 0, 0, 1);
        cmd.ScaleEnt(h, scale, scale, scale);
        cmd.AddEntBoxShape(h, 0.5f, 0.5f, 0.5f, 0);
        cmd.CollisionEnt(h, 1, 0);
        cmd.SetEntMass(h, kMass, 0);
        return h;
    };
    struct Case {
        const char* name;
        float built;
        float scaled;
    };
    for (const Case& c : {Case{"grown", 1, 3}, Case{"shrunk", 3, 1}}) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t late = cube(-10, c.built);
        const std::uintptr_t reference = cube(10, c.scaled);
        Tick();  // the bodies join the world
        cmd.ScaleEnt(late, c.scaled, c.scaled, c.scaled);
        Tick();
        for (std::uintptr_t h : {late, reference}) cmd.ApplyEntTorqueImpulse(h, 0, 0, 2, 0);
        Tick();
        const float half = 0.5f * c.scaled;
        const float expected = 2 / (2 * kMass * half * half / 3);
        EXPECT_NEAR(cmd.GetEntAngularVelocityZ(reference), expected, 1e-4f * expected);
        EXPECT_NEAR(cmd.GetEntAngularVelocityZ(late), cmd.GetEntAngularVelocityZ(reference), 1e-4f * expected);
        cmd.KillEnt(late);
        cmd.KillEnt(reference);
    }
}

// A linear factor (0, 1, 0) keeps a pushed body on its vertical line; an angular factor 0 lets it
// take no spin from an offset impulse.
TEST_F(BodyCommandTest, FactorsLimitWhatAPushDoes) {
    GravityOff();
    const std::uintptr_t line = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    cmd.SetEntLinearFactor(line, 0, 1, 0, 0);
    const std::uintptr_t still = MakeBody({5, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    cmd.SetEntAngularFactor(still, 0, 0);
    Tick();
    cmd.ApplyEntCentralImpulse(line, 3, 3, 3, 0);
    cmd.ApplyEntImpulse(still, 0, 3, 0, 1, 0, 0, 0);
    Ticks(10);
    EXPECT_FLOAT_EQ(cmd.GetEntPosX(line, 1), 0.0f);
    EXPECT_FLOAT_EQ(cmd.GetEntPosZ(line, 1), 0.0f);
    EXPECT_GT(cmd.GetEntPosY(line, 1), 0.1f);
    float w[3] = {1, 1, 1};
    cmd.GetEntAngularVelocityEx(still, w);
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[1], 0.0f);
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_NEAR(cmd.GetEntLinearVelocityY(still), 3.0f, 1e-5f);
}

// The recursive pushes reach every body of the hierarchy.
TEST_F(BodyCommandTest, RecursivePushesReachEveryBody) {
    GravityOff();
    const std::uintptr_t parent = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    const std::uintptr_t child = MakeBody({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1, parent);
    const std::uintptr_t grandchild = MakeBody({6, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1, child);
    Tick();
    cmd.ApplyEntCentralImpulse(parent, 0, 2, 0, 1);
    cmd.ApplyEntCentralForce(child, 0, 60, 0, 1);
    cmd.ClearEntForces(parent, 1);
    Tick();
    for (std::uintptr_t h : {parent, child, grandchild}) EXPECT_NEAR(cmd.GetEntLinearVelocityY(h), 2.0f, 1e-5f);
}

// A body put somewhere by the program starts there at rest: every way of setting the position
// clears the linear velocity and keeps the spin, every way of setting the rotation clears the spin
// and keeps the linear velocity. Checked at once and after 10 ticks, with gravity off so that a
// kept velocity stays as it was. The body hangs under a shifted pivot, so that the global and
// local forms take different paths.
TEST_F(BodyCommandTest, SettingTheTransformStopsTheBody) {
    GravityOff();
    struct Case {
        const char* name;
        std::function<void(std::uintptr_t)> set;
        bool stopsFall;
        bool stopsSpin;
    };
    const Case cases[] = {
        {"PositionEnt", [&](std::uintptr_t h) { cmd.PositionEnt(h, 1, 20, 0, 0); }, true, false},
        {"PositionEnt global", [&](std::uintptr_t h) { cmd.PositionEnt(h, 1, 20, 0, 1); }, true, false},
        {"TranslateEnt", [&](std::uintptr_t h) { cmd.TranslateEnt(h, 0, 10, 0, 0); }, true, false},
        {"TranslateEnt global", [&](std::uintptr_t h) { cmd.TranslateEnt(h, 0, 10, 0, 1); }, true, false},
        {"MoveEnt", [&](std::uintptr_t h) { cmd.MoveEnt(h, 0, 10, 0); }, true, false},
        {"RotateEnt", [&](std::uintptr_t h) { cmd.RotateEnt(h, 0, 45, 0, 0); }, false, true},
        {"RotateEnt global", [&](std::uintptr_t h) { cmd.RotateEnt(h, 0, 45, 0, 1); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t pivot = cmd.MakePivot(0);
        cmd.PositionEnt(pivot, 2, 0, 0, 0);
        const std::uintptr_t h = MakeBody({0, 10, 0}, {0.5f, 0.5f, 0.5f}, 1, 1, pivot);
        Tick();  // the body joins the world
        cmd.SetEntLinearVelocity(h, 0, -5, 0, 0);
        cmd.SetEntAngularVelocity(h, 0, 2, 0, 0);
        Tick();
        ASSERT_NEAR(cmd.GetEntLinearVelocityY(h), -5.0f, 1e-5f);
        c.set(h);
        const float fall = c.stopsFall ? 0.0f : -5.0f;
        const float spin = c.stopsSpin ? 0.0f : 2.0f;
        for (int ticks : {0, 10}) {
            SCOPED_TRACE(ticks);
            Ticks(ticks);
            float v[3] = {1, 1, 1}, w[3] = {1, 1, 1};
            cmd.GetEntLinearVelocityEx(h, v);
            cmd.GetEntAngularVelocityEx(h, w);
            EXPECT_NEAR(v[0], 0.0f, 1e-5f);
            EXPECT_NEAR(v[1], fall, 1e-5f);
            EXPECT_NEAR(v[2], 0.0f, 1e-5f);
            EXPECT_NEAR(w[0], 0.0f, 1e-5f);
            EXPECT_NEAR(w[1], spin, 1e-5f);
            EXPECT_NEAR(w[2], 0.0f, 1e-5f);
        }
        cmd.KillEnt(pivot);
    }
}

}  // namespace
}  // namespace orv::physics::test
