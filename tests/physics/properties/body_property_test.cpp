// The body property commands: stored values and body values with and without a body and with and
// without the physics thread, gravity of bodies and worlds, damping, activation, recursion, and
// refused non-finite arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "physics/properties/body_properties.h"
#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {
namespace {

// Fixture for the value tests that must hold in both threading modes: the bool parameter is true
// for a run with the physics thread and false for one without it.
class BodyValueTest : public BodyCommandTest, public ::testing::WithParamInterface<bool> {
 protected:
    void SetUp() override {
        // The mode is chosen before the base SetUp runs, so everything the base sets up already
        // finds the choice made.
        UseThread(GetParam());
        BodyCommandTest::SetUp();
    }
};

// Without a body the body getters give 0.0 and the vector getters leave their vector as it was;
// the stored values are there with and without a body. With a body a getter right after its setter
// sees the new value, on the main thread as with the physics thread.
TEST_P(BodyValueTest, GettersWithAndWithoutABody) {
    // A pivot with a shape still has no body; it gets one only at the CollisionEnt call further
    // down. Everything up to there therefore tests the case without a body.
    const std::uintptr_t h = cmd.MakePivot(0);
    cmd.AddEntBoxShape(h, 0.5f, 0.5f, 0.5f, 0);
    struct Reading {
        const char* name;
        std::function<float()> get;
    };
    // The getters that read the body itself. The lambdas hold h by reference and run later, in the
    // loop that expects exactly 0 from each while no body exists.
    const std::vector<Reading> bodyValues = {
        {"friction", [&] { return cmd.GetEntFriction(h); }},
        {"restitution", [&] { return cmd.GetEntRestitution(h); }},
        {"linear damping", [&] { return cmd.GetEntLinearDamping(h); }},
        {"angular damping", [&] { return cmd.GetEntAngularDamping(h); }},
        {"gravity", [&] { return cmd.GetEntGravity(h); }},
        {"linear velocity x", [&] { return cmd.GetEntLinearVelocityX(h); }},
        {"linear velocity y", [&] { return cmd.GetEntLinearVelocityY(h); }},
        {"linear velocity z", [&] { return cmd.GetEntLinearVelocityZ(h); }},
        {"angular velocity x", [&] { return cmd.GetEntAngularVelocityX(h); }},
        {"angular velocity y", [&] { return cmd.GetEntAngularVelocityY(h); }},
        {"angular velocity z", [&] { return cmd.GetEntAngularVelocityZ(h); }},
    };
    // Setters on an entity without a body only store what the entity keeps.
    cmd.SetEntFriction(h, 0.9f, 0);
    // The velocity has nowhere to go without a body, so 1, 2, 3 must not come back from the
    // velocity getters below. Mass, factors, feedback and the active state belong to the entity
    // and are expected to survive.
    cmd.SetEntLinearVelocity(h, 1, 2, 3, 0);
    cmd.SetEntMass(h, 3, 0);
    cmd.SetEntAngularFactor(h, 0.5f, 0);
    cmd.SetEntLinearFactor(h, 1, 0, 0.25f, 0);
    cmd.SetEntHasFeedback(h, 1, 0);
    cmd.DeActivateEnt(h, 0);
    for (const Reading& r : bodyValues) EXPECT_EQ(r.get(), 0.0f) << r.name;
    using VectorGetter = void (client::CommandCells::*)(std::uintptr_t, float*) const;
    // The three vector getters share one signature, so a member pointer lets the same check run
    // over them.
    for (VectorGetter get : {&client::CommandCells::GetEntGravityEx, &client::CommandCells::GetEntLinearVelocityEx,
                             &client::CommandCells::GetEntAngularVelocityEx}) {
        // Three different non-zero marks, so that a getter writing zeros or only some of the
        // components is noticed.
        float v[3] = {7, 8, 9};
        (cmd.*get)(h, v);
        EXPECT_EQ(v[0], 7.0f);
        EXPECT_EQ(v[1], 8.0f);
        EXPECT_EQ(v[2], 9.0f);
    }
    // Called twice, before and after the body is made, to show that building the body does not
    // alter what the entity keeps. The fractions used, such as 0.25 and 0.5, are exact in binary,
    // so exact comparison is fair.
    auto expectStored = [&] {
        EXPECT_EQ(cmd.GetEntMass(h), 3.0f);
        EXPECT_EQ(cmd.GetEntAngularFactor(h), 0.5f);
        EXPECT_EQ(cmd.GetEntLinearFactorX(h), 1.0f);
        EXPECT_EQ(cmd.GetEntLinearFactorY(h), 0.0f);
        EXPECT_EQ(cmd.GetEntLinearFactorZ(h), 0.25f);
        float f[3] = {};
        cmd.GetEntLinearFactorEx(h, f);
        EXPECT_EQ(f[2], 0.25f);
        EXPECT_EQ(cmd.GetEntHasFeedback(h), 1);
        EXPECT_EQ(cmd.IsEntActive(h), 0);
    };
    expectStored();

    // Turning collision on builds the body. The entity is still deactivated at this moment, and
    // the second expectStored checks that the build does not activate it.
    cmd.CollisionEnt(h, 1, 0);
    ASSERT_NE(BodyOf(*FromHandle<scene::EntityRecord>(h)), nullptr);
    expectStored();
    // The writes below are meant for an active body that has been through a step, so activate
    // first and then tick.
    cmd.ActivateEnt(h, 0);
    Tick();
    struct Write {
        const char* name;
        std::function<void()> set;
        std::function<float()> get;
        float expected;
    };
    float gravity[3] = {1, -5, 2};
    float velocity[3] = {0.5f, 0.25f, -1};
    // Rows run in this order on the same body, so later ones overwrite earlier ones. Damping 5 is
    // held to 1. Gravity (1, -5, 2) reads back as 5 because the scalar getter gives minus y. The
    // velocity rows each read one component of the vector they set, for example z = -1 of (0.5,
    // 0.25, -1).
    const std::vector<Write> writes = {
        {"friction", [&] { cmd.SetEntFriction(h, 0.25f, 0); }, [&] { return cmd.GetEntFriction(h); }, 0.25f},
        {"restitution", [&] { cmd.SetEntRestitution(h, 0.75f, 0); }, [&] { return cmd.GetEntRestitution(h); }, 0.75f},
        {"linear damping", [&] { cmd.SetEntLinearDamping(h, 0.125f, 0); }, [&] { return cmd.GetEntLinearDamping(h); },
         0.125f},
        {"angular damping", [&] { cmd.SetEntAngularDamping(h, 0.375f, 0); },
         [&] { return cmd.GetEntAngularDamping(h); }, 0.375f},
        {"linear damping above 1", [&] { cmd.SetEntLinearDamping(h, 5, 0); },
         [&] { return cmd.GetEntLinearDamping(h); }, 1.0f},
        {"gravity Ex", [&] { cmd.SetEntGravityEx(h, gravity, 0); }, [&] { return cmd.GetEntGravity(h); }, 5.0f},
        {"linear velocity", [&] { cmd.SetEntLinearVelocity(h, 1, 2, 3, 0); },
         [&] { return cmd.GetEntLinearVelocityZ(h); }, 3.0f},
        {"linear velocity Ex", [&] { cmd.SetEntLinearVelocityEx(h, velocity, 0); },
         [&] { return cmd.GetEntLinearVelocityX(h); }, 0.5f},
        {"angular velocity", [&] { cmd.SetEntAngularVelocity(h, 0.5f, 0.25f, 0.125f, 0); },
         [&] { return cmd.GetEntAngularVelocityY(h); }, 0.25f},
        {"angular velocity Ex", [&] { cmd.SetEntAngularVelocityEx(h, velocity, 0); },
         [&] { return cmd.GetEntAngularVelocityZ(h); }, -1.0f},
    };
    // There is no Tick between set and get on purpose: a tick would hide a setter whose value only
    // becomes visible after the next step, which matters most with the physics thread.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        w.set();
        EXPECT_EQ(w.get(), w.expected);
    }
    // The gravity row ran before the velocity rows, so this also shows that setting velocities
    // leaves the gravity vector alone.
    float g[3] = {};
    cmd.GetEntGravityEx(h, g);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(g[1], -5.0f);
    EXPECT_EQ(g[2], 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Thread, BodyValueTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithThread" : "WithoutThread"; });

// A shape change rebuilds the body: friction goes back to the library's default, the entity's own
// values (mass, factors, gravity factor) stay.
TEST_F(BodyCommandTest, ARebuiltBodyKeepsOnlyTheStoredValues) {
    const std::uintptr_t h = MakeBody({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 2);
    scene::EntityRecord& entity = *FromHandle<scene::EntityRecord>(h);
    // Written straight into the entity's record, with no command. The present body need not know
    // the value; the one built next must pick it up.
    entity.body.gravityFactor = 0.5f;
    cmd.SetEntFriction(h, 0.9f, 0);
    cmd.SetEntLinearFactor(h, 1, 0.5f, 1, 0);
    cmd.SetEntAngularFactor(h, 0.25f, 0);
    // The second shape is what triggers the rebuild. The body pointer is fetched only afterwards,
    // because one taken earlier would refer to the body being replaced.
    cmd.AddEntSphereShape(h, 1, 0);
    xrRigidBody* after = BodyOf(entity);
    ASSERT_NE(after, nullptr);
    // The 0.9 set above lived in the old body only, so the new one shows the library's default of
    // 0.5.
    EXPECT_EQ(cmd.GetEntFriction(h), 0.5f);
    EXPECT_EQ(cmd.GetEntMass(h), 2.0f);
    // The inverse of the stored mass: 1 / 2 = 0.5.
    EXPECT_EQ(after->getInvMass(), 0.5f);
    EXPECT_EQ(after->getLinearFactor(), btVector3(1, 0.5f, 1));
    // The entity keeps one angular factor, and the body gets it on all three axes.
    EXPECT_EQ(after->getAngularFactor(), btVector3(0.25f, 0.25f, 0.25f));
    EXPECT_EQ(after->characterGravityFactor, 0.5f);
}

// SetEntGravity keeps the body's x and z; the world's gravity commands and when their gravity is in
// force.
TEST_F(BodyCommandTest, BodyAndWorldGravity) {
    // The scalar form counts downward gravity as positive: 10 here stands for y = -10 in the
    // vector.
    EXPECT_EQ(cmd.GetWorldGravity(H(world)), 10.0f);
    float g[3] = {};
    cmd.GetWorldGravityEx(H(world), g);
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_EQ(g[1], -10.0f);
    EXPECT_EQ(g[2], 0.0f);
    // Set before the world has any body: in force once the body exists.
    float tilted[3] = {1, -10, 2};
    cmd.SetWorldGravityEx(H(world), tilted);
    // The scalar setter replaces y alone, so (1, -10, 2) becomes (1, -5, 2).
    cmd.SetWorldGravity(H(world), 5);
    cmd.GetWorldGravityEx(H(world), g);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(g[1], -5.0f);
    EXPECT_EQ(g[2], 2.0f);
    EXPECT_EQ(cmd.GetWorldGravity(H(world)), 5.0f);
    // No physics world exists yet, so the values read back so far come from the orv world's own
    // record. MakeBody below brings the physics world into being, and it has to start with them.
    EXPECT_EQ(world->physicsWorld, nullptr);
    const std::uintptr_t h = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Tick();
    // From rest, one step gives v = g dt, so each component of the velocity reveals the same
    // component of the gravity in force.
    EXPECT_NEAR(cmd.GetEntLinearVelocityX(h), 1 * kDt, 1e-6f);
    EXPECT_NEAR(cmd.GetEntLinearVelocityY(h), -5 * kDt, 1e-6f);
    EXPECT_NEAR(cmd.GetEntLinearVelocityZ(h), 2 * kDt, 1e-6f);

    // The body's own gravity: the scalar form sets -g as y and keeps x and z.
    float x[3] = {1, 0, 0};
    cmd.SetEntGravityEx(h, x, 0);
    cmd.SetEntGravity(h, 9.8f, 0);
    cmd.GetEntGravityEx(h, g);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(g[1], -9.8f);
    EXPECT_EQ(g[2], 0.0f);
    EXPECT_EQ(cmd.GetEntGravity(h), 9.8f);
    // Setting the same value again must not flip the sign or drift: y stays -9.8 and x stays 1.
    cmd.SetEntGravity(h, 9.8f, 0);
    cmd.GetEntGravityEx(h, g);
    EXPECT_EQ(g[0], 1.0f);
    EXPECT_EQ(g[1], -9.8f);

    // The world's gravity changed afterwards replaces an awake body's own.
    float down[3] = {0, -7, 0};
    // The body still has its own (1, -9.8, 0). After the next step it reads (0, -7, 0), x
    // included, so the whole vector is replaced and not just y.
    cmd.SetWorldGravityEx(H(world), down);
    Tick();
    cmd.GetEntGravityEx(h, g);
    EXPECT_EQ(g[0], 0.0f);
    EXPECT_EQ(g[1], -7.0f);
    EXPECT_EQ(g[2], 0.0f);
}

// A deactivated body stops; activated again it falls, and it still passes through a floor of a
// group it does not collide with.
TEST_F(BodyCommandTest, DeactivateAndActivate) {
    MakeFloor(2);
    const std::uintptr_t h = MakeBody({0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Ticks(10);
    EXPECT_EQ(cmd.IsEntActive(h), 1);
    cmd.DeActivateEnt(h, 0);
    EXPECT_EQ(cmd.IsEntActive(h), 0);
    // The reference height is taken two ticks after the command, so the exact comparison 20 ticks
    // later does not hang on the step in which the deactivation takes hold.
    Ticks(2);
    const float stopped = cmd.GetEntPosY(h, 1);
    Ticks(20);
    EXPECT_EQ(cmd.GetEntPosY(h, 1), stopped);
    // The body object still exists, but it has been taken out of the physics world.
    EXPECT_EQ(BodyOf(*FromHandle<scene::EntityRecord>(h))->world, nullptr);
    cmd.DeActivateEnt(h, 0);  // already deactivated: nothing
    cmd.ActivateEnt(h, 0);
    EXPECT_EQ(cmd.IsEntActive(h), 1);
    // Getting below -5 shows two things at once: the body moves again, and the floor did not catch
    // it.
    Ticks(120);
    EXPECT_LT(cmd.GetEntPosY(h, 1), -5.0f);
    cmd.ActivateEnt(h, 0);  // already active: nothing
}

// Recursive setters reach the entity and every descendant.
TEST_F(BodyCommandTest, RecursiveSettersReachEveryDescendant) {
    const std::uintptr_t parent = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    const std::uintptr_t child = MakeBody({3, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, 1, parent);
    const std::uintptr_t grandchild = cmd.MakePivot(child);  // no body: stored values only
    // The last argument is the recursive flag; 1 carries the command down the whole chain from
    // parent to grandchild.
    cmd.SetEntHasFeedback(parent, 1, 1);
    cmd.SetEntMass(parent, 4, 1);
    cmd.SetEntLinearFactor(parent, 0, 1, 0, 1);
    cmd.SetEntFriction(parent, 0.75f, 1);
    cmd.SetEntLinearVelocity(parent, 0, 3, 0, 1);
    // Deactivation comes last, so the reads below also show that deactivated bodies still report
    // their friction and velocity.
    cmd.DeActivateEnt(parent, 1);
    for (std::uintptr_t h : {parent, child, grandchild}) {
        EXPECT_EQ(cmd.GetEntHasFeedback(h), 1);
        EXPECT_EQ(cmd.GetEntMass(h), 4.0f);
        EXPECT_EQ(cmd.GetEntLinearFactorX(h), 0.0f);
        EXPECT_EQ(cmd.IsEntActive(h), 0);
    }
    // The grandchild is left out because friction and velocity live in the body, and without one
    // its getters would give 0.
    for (std::uintptr_t h : {parent, child}) {
        EXPECT_EQ(cmd.GetEntFriction(h), 0.75f);
        EXPECT_EQ(cmd.GetEntLinearVelocityY(h), 3.0f);
    }
    cmd.ActivateEnt(parent, 1);
    for (std::uintptr_t h : {parent, child, grandchild}) EXPECT_EQ(cmd.IsEntActive(h), 1);
    // Not recursive: the entity alone.
    cmd.SetEntHasFeedback(parent, 0, 0);
    EXPECT_EQ(cmd.GetEntHasFeedback(parent), 0);
    EXPECT_EQ(cmd.GetEntHasFeedback(child), 1);
}

// A non-finite float in any argument is refused: the command changes nothing (one NaN force would
// make the body, and what rests on it, NaN, and the library drops them from the simulation).
TEST_F(BodyCommandTest, NonFiniteArgumentsAreRefused) {
    // Without gravity a resting body does not change from tick to tick, so any difference between
    // two snapshots comes from the command under test.
    GravityOff();
    const std::uintptr_t h = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Tick();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Snapshot {
        std::vector<float> values;
        // Bitwise: a NaN that got in makes the snapshots differ.
        bool operator==(const Snapshot& o) const {
            // The size test comes first so that memcmp never reads past the shorter vector.
            // Comparing bits also means that 0.0 and -0.0 differ, and that a NaN with the same
            // bits on both sides counts as equal, so a leaked NaN is blamed on the call that let
            // it in.
            return values.size() == o.values.size() &&
                   std::memcmp(values.data(), o.values.data(), values.size() * sizeof(float)) == 0;
        }
    };
    // Collects 23 floats: eight single values and five vectors of three. The shape count exposes
    // an accepted shape command, and the velocities expose an accepted push once a tick has run.
    auto snapshot = [&] {
        Snapshot s;
        float g[3] = {}, v[3] = {}, w[3] = {}, f[3] = {}, wg[3] = {};
        cmd.GetEntGravityEx(h, g);
        cmd.GetEntLinearVelocityEx(h, v);
        cmd.GetEntAngularVelocityEx(h, w);
        cmd.GetEntLinearFactorEx(h, f);
        cmd.GetWorldGravityEx(H(world), wg);
        s.values = {cmd.GetEntMass(h),
                    cmd.GetEntFriction(h),
                    cmd.GetEntRestitution(h),
                    cmd.GetEntLinearDamping(h),
                    cmd.GetEntAngularDamping(h),
                    cmd.GetEntAngularFactor(h),
                    static_cast<float>(cmd.GetEntShapeCount(h)),
                    cmd.GetEntPosY(h, 1)};
        for (const float* a : {g, v, w, f, wg}) s.values.insert(s.values.end(), a, a + 3);
        return s;
    };
    for (float bad : {nan, inf, -inf}) {
        // Each call with `bad` in one float argument (k names which).
        std::vector<std::pair<std::string, std::function<void()>>> calls;
        static float good[3] = {1, 1, 1};
        // One buffer shared by all calls. It is refilled when a call runs, not when the call is
        // put in the list, so each command sees its own bad component.
        static float badv[3];
        // With k = 1 and NaN this gives {1, NaN, 1}. A command must not take two vectors from
        // here, since both would be the same array.
        auto vec = [&](int k) {
            badv[0] = badv[1] = badv[2] = 1;
            badv[k] = bad;
            return badv;
        };
        // Gives the bad value only at position k: for k = 1 the three arguments are 1, bad, 1. The
        // finite ones are not zero, so a push that dropped just the bad component would still show
        // as a change of velocity.
        auto pick = [&](int k, int at) { return k == at ? bad : 1.0f; };
        calls = {
            {"SetEntMass", [&] { cmd.SetEntMass(h, bad, 0); }},
            {"SetEntFriction", [&] { cmd.SetEntFriction(h, bad, 0); }},
            {"SetEntRestitution", [&] { cmd.SetEntRestitution(h, bad, 0); }},
            {"SetEntLinearDamping", [&] { cmd.SetEntLinearDamping(h, bad, 0); }},
            {"SetEntAngularDamping", [&] { cmd.SetEntAngularDamping(h, bad, 0); }},
            {"SetEntAngularFactor", [&] { cmd.SetEntAngularFactor(h, bad, 0); }},
            {"SetEntGravity", [&] { cmd.SetEntGravity(h, bad, 0); }},
            {"SetWorldGravity", [&] { cmd.SetWorldGravity(H(world), bad); }},
            {"AddEntSphereShape", [&] { cmd.AddEntSphereShape(h, bad, 0); }},
        };
        // The lambdas run after this loop has ended, so k is captured by value; a reference to it
        // would dangle.
        for (int k = 0; k < 3; ++k) {
            calls.push_back(
                {"SetEntLinearFactor", [&, k] { cmd.SetEntLinearFactor(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"SetEntLinearFactorEx", [&, k] { cmd.SetEntLinearFactorEx(h, vec(k), 0); }});
            calls.push_back({"SetEntGravityEx", [&, k] { cmd.SetEntGravityEx(h, vec(k), 0); }});
            calls.push_back({"SetEntLinearVelocity",
                             [&, k] { cmd.SetEntLinearVelocity(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"SetEntLinearVelocityEx", [&, k] { cmd.SetEntLinearVelocityEx(h, vec(k), 0); }});
            calls.push_back({"SetEntAngularVelocity",
                             [&, k] { cmd.SetEntAngularVelocity(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"SetEntAngularVelocityEx", [&, k] { cmd.SetEntAngularVelocityEx(h, vec(k), 0); }});
            calls.push_back({"SetWorldGravityEx", [&, k] { cmd.SetWorldGravityEx(H(world), vec(k)); }});
            calls.push_back(
                {"AddEntBoxShape", [&, k] { cmd.AddEntBoxShape(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"AddEntBoxShapeEx", [&, k] { cmd.AddEntBoxShapeEx(h, vec(k), 0); }});
            calls.push_back(
                {"AddEntCylinderShape", [&, k] { cmd.AddEntCylinderShape(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"AddEntCylinderShapeEx", [&, k] { cmd.AddEntCylinderShapeEx(h, vec(k), 0); }});
            calls.push_back({"ApplyEntCentralForce",
                             [&, k] { cmd.ApplyEntCentralForce(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"ApplyEntCentralForceEx", [&, k] { cmd.ApplyEntCentralForceEx(h, vec(k), 0); }});
            calls.push_back({"ApplyEntCentralImpulse",
                             [&, k] { cmd.ApplyEntCentralImpulse(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"ApplyEntCentralImpulseEx", [&, k] { cmd.ApplyEntCentralImpulseEx(h, vec(k), 0); }});
            calls.push_back(
                {"ApplyEntTorque", [&, k] { cmd.ApplyEntTorque(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"ApplyEntTorqueEx", [&, k] { cmd.ApplyEntTorqueEx(h, vec(k), 0); }});
            calls.push_back({"ApplyEntTorqueImpulse",
                             [&, k] { cmd.ApplyEntTorqueImpulse(h, pick(k, 0), pick(k, 1), pick(k, 2), 0); }});
            calls.push_back({"ApplyEntTorqueImpulseEx", [&, k] { cmd.ApplyEntTorqueImpulseEx(h, vec(k), 0); }});
        }
        // The pushes at a point take six floats, force or impulse first and then the position. The
        // helper is a local of the loop body, so it is copied into the stored calls along with its
        // own k.
        for (int k = 0; k < 6; ++k) {
            auto six = [&, k](int at) { return k == at ? bad : 1.0f; };
            calls.push_back({"ApplyEntForce",
                             [&, six] { cmd.ApplyEntForce(h, six(0), six(1), six(2), six(3), six(4), six(5), 0); }});
            calls.push_back({"ApplyEntImpulse",
                             [&, six] { cmd.ApplyEntImpulse(h, six(0), six(1), six(2), six(3), six(4), six(5), 0); }});
        }
        for (int k = 0; k < 2; ++k) {
            calls.push_back({"AddEntCapsuleShape", [&, k] { cmd.AddEntCapsuleShape(h, pick(k, 0), pick(k, 1), 0); }});
            calls.push_back({"AddEntConeShape", [&, k] { cmd.AddEntConeShape(h, pick(k, 0), pick(k, 1), 0); }});
        }
        // Two vectors per command: the bad one goes into each slot in turn while the other stays
        // finite, so both arguments are checked separately.
        for (int k = 0; k < 3; ++k) {
            calls.push_back({"ApplyEntForceEx force", [&, k] { cmd.ApplyEntForceEx(h, vec(k), good, 0); }});
            calls.push_back({"ApplyEntForceEx position", [&, k] { cmd.ApplyEntForceEx(h, good, vec(k), 0); }});
            calls.push_back({"ApplyEntImpulseEx impulse", [&, k] { cmd.ApplyEntImpulseEx(h, vec(k), good, 0); }});
            calls.push_back({"ApplyEntImpulseEx position", [&, k] { cmd.ApplyEntImpulseEx(h, good, vec(k), 0); }});
        }
        // There are 97 calls for each bad value. All run on the same body, which works only
        // because a refused command leaves nothing behind.
        for (auto& [name, call] : calls) {
            SCOPED_TRACE(name);
            // A fresh snapshot per call keeps one failure from making every later call fail too.
            const Snapshot before = snapshot();
            call();
            // A push reaches the velocity only through a step, so without this tick an accepted
            // force would go unseen.
            Tick();
            EXPECT_TRUE(snapshot() == before);
        }
    }
}

}  // namespace
}  // namespace orv::physics::test
