// Bodies falling and resting in real worlds, with and without the physics thread, and the step's
// order with the entity transforms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/app/loop/physics_glue.h"
#include "physics/bodies/collision_groups.h"
#include "physics/core/physics_locks.h"
#include "physics/properties/body_properties.h"
#include "render/math/rotation.h"
#include "scene/transforms/transform_commits.h"
#include "scene/transforms/transforms.h"
#include "tests/physics/physics_fixture.h"

namespace orv::physics::test {
namespace {

class FreeFallTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {
 protected:
    void SetUp() override {
        UseThread(GetParam());
        PhysicsTest::SetUp();
    }
};

// The library integrates semi-implicitly (v += g dt, then y += v dt), so after k steps
// y_k = y0 - g dt^2 k(k+1)/2. The first callback seeds both buffers, later ones show one callback
// late: after n ticks the entity shows y_(n-1).
TEST_P(FreeFallTest, EntityFollowsTheBodyOneCallbackLate) {
    const float y0 = 10.0f;
    scene::EntityRecord& box = MakeBox({0, y0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    EXPECT_EQ(engine.PhysicsThreadRunning(), GetParam());
    // Body reads take the step lock exactly while a physics thread can step.
    EXPECT_EQ(PhysicsThreadExists(), GetParam());
    auto expected = [&](int k) { return y0 - 10.0f * kDt * kDt * static_cast<float>(k * (k + 1)) / 2.0f; };
    int ticks = 0;
    for (int n : {1, 2, 3, 10, 30, 60}) {
        SCOPED_TRACE(n);
        Ticks(n - ticks);
        ticks = n;
        EXPECT_NEAR(Y(box), expected(n - 1), 1e-4f);
        // The body itself is one step ahead of the entity.
        EXPECT_NEAR(BodyOf(box)->getWorldTransform().getOrigin().y(), expected(n), 1e-4f);
    }
}

TEST_P(FreeFallTest, BoxRestsOnAStaticFloor) {
    SetCollisions(1, 1);
    MakeFloor(1);
    scene::EntityRecord& box = MakeBox({0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(180);
    EXPECT_NEAR(Y(box), 0.5f, 0.01f);
    EXPECT_NEAR(BodyOf(box)->getWorldTransform().getOrigin().y(), 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Thread, FreeFallTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithThread" : "WithoutThread"; });

class BodyMotionTest : public PhysicsTest {
 protected:
    // Each tick makes `steps` world steps, the copy-back after the last of them.
    void CheckRotationFollowsBodies(int steps);
};

// The same scene stepped on the main thread and on the physics thread gives the same transforms.
TEST_F(BodyMotionTest, TransformsIdenticalWithAndWithoutTheThread) {
    std::vector<btTransform> runs[2];
    for (bool thread : {false, true}) {
        TearDown();
        UseThread(thread);
        SetUp();
        SetCollisions(1, 1);
        MakeFloor(1);
        scene::EntityRecord& a = MakeBox({0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
        scene::EntityRecord& b = MakeBox({0.3f, 4, 0.2f}, {0.5f, 0.5f, 0.5f}, 2.0f, 1);
        scene::SetEntRotation(b, {20, 30, 10}, true);
        for (int i = 0; i < 120; ++i) {
            Tick();
            runs[thread].push_back(BodyOf(a)->getWorldTransform());
            runs[thread].push_back(BodyOf(b)->getWorldTransform());
        }
        EXPECT_EQ(engine.PhysicsThreadRunning(), thread);
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[0][i].getOrigin(), runs[1][i].getOrigin());
        EXPECT_EQ(runs[0][i].getRotation(), runs[1][i].getRotation());
    }
}

// Each world has its own broadphase: a box alone in one world does not rest on another world's
// floor at the same place.
TEST_F(BodyMotionTest, BodiesOfTwoWorldsNeverTouch) {
    SetCollisions(1, 1);
    MakeFloor(1);
    scene::WorldRecord* other = scene::InitWorld();
    ASSERT_NE(other, nullptr);
    scene::SetCurrentWorld(*other);
    scene::EntityRecord& falling = MakeBox({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    scene::SetCurrentWorld(*world);
    scene::EntityRecord& resting = MakeBox({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(60);
    EXPECT_NEAR(Y(resting), 0.5f, 0.01f);
    EXPECT_LT(Y(falling), -3.0f);
}

// A program-set position moves the body at once and drops the velocity of its 5 steps of fall, so
// that it falls from rest there; the copy-back does not push the lagging transform back.
TEST_F(BodyMotionTest, ProgramSetPositionMovesTheBody) {
    scene::EntityRecord& box = MakeBox({0, 10, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(5);
    scene::SetEntPosition(box, {4, 20, 0}, true);
    EXPECT_EQ(BodyOf(box)->getWorldTransform().getOrigin(), btVector3(4, 20, 0));
    Ticks(2);
    EXPECT_NEAR(Y(box), 20.0f - 10.0f * kDt * kDt, 1e-4f);
    EXPECT_EQ(BodyOf(box)->getWorldTransform().getOrigin().x(), 4.0f);
}

// A moved body's rotation reaches its entity from the entry the copy-back applies. For a box
// without a parent it is exactly the normalised Euler angles of the entry's matrix (whose
// conversion of an unchanged rotation is kept). A box under a turned pivot takes the matrix turned
// into its parent's space, which is within float rounding of setting the matrix's angles as a
// global rotation (on a bodiless pivot under the same parent, the reference), and its world
// rotation is the body's. Each tick is checked while the bodies turn, rest, are turned by the
// program and turn again.
// Without a physics thread the copy-back reads back the entry it applies, on one the step reads
// back as it writes the entry: both are checked. Without the thread, also two and three steps
// between copy-backs: an unturned body's entry that the copy-back has not read back is marked as
// having the last entry's rows, and a later step writes over that entry before any copy-back.
TEST_F(BodyMotionTest, RotationFollowsBodiesThatTurnRestAndTurnAgain) {
    struct Run {
        bool thread;
        int steps;
    };
    for (const Run run : {Run{false, 1}, Run{true, 1}, Run{false, 2}, Run{false, 3}}) {
        SCOPED_TRACE(run.thread ? "with the thread" : "without the thread");
        SCOPED_TRACE(run.steps);
        TearDown();
        UseThread(run.thread);
        SetUp();
        CheckRotationFollowsBodies(run.steps);
        EXPECT_EQ(engine.PhysicsThreadRunning(), run.thread);
    }
}

void BodyMotionTest::CheckRotationFollowsBodies(int steps) {
    scene::EntityRecord* parent = scene::CreatePivot(nullptr);
    ASSERT_NE(parent, nullptr);
    scene::SetEntRotation(*parent, {15, 40, -25}, true);
    scene::EntityRecord* reference = scene::CreatePivot(parent);
    ASSERT_NE(reference, nullptr);
    scene::EntityRecord& alone = MakeBox({0, 50, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    scene::EntityRecord& child = MakeBox({5, 50, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1, parent);
    auto expectFollows = [&](scene::EntityRecord& box, bool hasParent) {
        const scene::PhysicsDoubleBuffer& buffer = box.physicsBuffer;
        const std::uint32_t index = buffer.current.load() & 1;
        ASSERT_NE(buffer.valid[index].load(), 0);
        render::EulerAngles raw{};
        render::MatrixToEuler(raw, buffer.transforms[index], false);
        render::EulerAngles expected{};
        if (hasParent) {
            scene::SetEntPositionRotation(*reference, scene::PhysicsEntryPosition(buffer, index), raw, true);
            expected = reference->rotation;
            // A rotation one step off differs by about a degree.
            EXPECT_NEAR(box.rotation.pitch, expected.pitch, 1e-3f);
            EXPECT_NEAR(box.rotation.yaw, expected.yaw, 1e-3f);
            EXPECT_NEAR(box.rotation.roll, expected.roll, 1e-3f);
            const render::Matrix4x4& world = scene::GetEntWorldRotationMatrix(box);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(world(r, c), buffer.transforms[index](r, c), 1e-5f);
            return;
        }
        render::EulerRoundTrip(expected, raw);
        EXPECT_EQ(std::memcmp(&box.rotation, &expected, sizeof expected), 0)
            << box.rotation.pitch << " " << box.rotation.yaw << " " << box.rotation.roll << " against "
            << expected.pitch << " " << expected.yaw << " " << expected.roll;
    };
    struct Phase {
        const char* name;
        render::Vector3 spin;
        bool turnByProgram;
    };
    const Phase phases[] = {{"turning", {1.5f, 2.0f, -0.7f}, false},
                            {"resting", {0, 0, 0}, false},
                            {"turned by the program", {0, 0, 0}, true},
                            {"turning again", {-0.4f, 1.0f, 2.5f}, false}};
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        for (scene::EntityRecord* box : {&alone, &child}) {
            ApplyEntAngularVelocity(*box, phase.spin, false);
            if (phase.turnByProgram) scene::SetEntRotation(*box, {30, -60, 10}, true);
        }
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            for (int step = 1; step < steps; ++step) {
                engine.PreparePhysicsFrame();
                host::RunQueuedPhysicsCommands();
                host::StepPhysicsWorlds();
            }
            Tick();
            expectFollows(alone, false);
            expectFollows(child, true);
        }
    }
}

}  // namespace
}  // namespace orv::physics::test
