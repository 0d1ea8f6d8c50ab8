// Jointed bodies in real Bullet worlds: a point-to-point pendulum keeps its length, a hinge swings
// about its axis within its limits, a cone-twist within its swing span; the joint follows the
// bodies through deactivation, a rebuilt parent body, a relink, a copy and the death of the
// parent while the physics thread steps; kinds, parameters and kills from the main thread race
// nothing on the physics thread (the ThreadSanitizer build runs these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "physics/core/physics_locks.h"
#include "physics/joints/entity_constraints.h"
#include "physics/properties/entity_physics_copy.h"
#include "scene/entities/entity_record.h"
#include "scene/graph/scene_graph.h"
#include "scene/transforms/transform_commits.h"
#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {
namespace {

constexpr float kRad = 57.2957763671875f;

class JointTest : public BodyCommandTest, public ::testing::WithParamInterface<bool> {
 protected:
    void SetUp() override {
        UseThread(GetParam());
        BodyCommandTest::SetUp();
    }
    btVector3 Position(std::uintptr_t h) {
        render::Vector3 p{};
        scene::GetEntPosition(Ent(h), p, true);
        return btVector3(p.x, p.y, p.z);
    }
    float Distance(std::uintptr_t a, std::uintptr_t b) { return (Position(a) - Position(b)).length(); }
    // A static anchor at (0, 10, 0).
    std::uintptr_t Anchor() { return MakeBody({0, 10, 0}, {0.25f, 0.25f, 0.25f}, 0.0f); }
    // A rod of mass 1 along x (or hanging along y) whose near end is at its parent's origin: its
    // inertia keeps the joint's solver error small, as a pendulum's rod does.
    std::uintptr_t RodAlongX(std::uintptr_t parent, float length) {
        return MakeBody({length / 2, 10, 0}, {length / 2, 0.1f, 0.1f}, 1.0f, 1, parent);
    }
    std::uintptr_t RodHanging(std::uintptr_t parent, float length) {
        return MakeBody({0, 10 - length / 2, 0}, {0.1f, length / 2, 0.1f}, 1.0f, 1, parent);
    }
    // The angle the body has turned by since it was built (degrees).
    float TurnedBy(std::uintptr_t h) {
        std::lock_guard step(StepLock());
        return BodyOf(Ent(h))->getWorldTransform().getRotation().getAngleShortestPath() * kRad;
    }
    btTypedConstraint* ConstraintOf(std::uintptr_t h) {
        ConstraintRecord* record = EntConstraintRecord(Ent(h));
        return record != nullptr ? record->constraint : nullptr;
    }
    // True when the entity's constraint joins the current bodies of it and its parent.
    bool JoinsCurrentBodies(std::uintptr_t h) {
        btTypedConstraint* c = ConstraintOf(h);
        scene::EntityRecord* parent = Ent(h).Parent();
        return c != nullptr && parent != nullptr && &c->getRigidBodyA() == BodyOf(*parent) &&
               &c->getRigidBodyB() == BodyOf(Ent(h));
    }
};

TEST_P(JointTest, PointToPointPendulumKeepsItsLength) {
    const std::uintptr_t anchor = Anchor();
    const std::uintptr_t bob = RodAlongX(anchor, 3.0f);
    cmd.SetEntConstraintKind(bob, 4, 0);
    float lowest = 10.0f, worst = 0.0f;
    for (int i = 0; i < 600; ++i) {
        Tick();
        worst = std::max(worst, std::fabs(Distance(bob, anchor) - 1.5f));
        lowest = std::min(lowest, Position(bob).y());
    }
    EXPECT_LT(worst, 0.015f);
    EXPECT_LT(lowest, 8.6f) << "the rod never swung down";
    EXPECT_EQ(ConstraintsInWorld(), 1);
}

// Limits -30..30 hold the box; a low limit above the high one leaves the hinge without a limit,
// and the box swings down past them.
TEST_P(JointTest, HingeSwingsAboutItsAxisWithinItsLimits) {
    struct Case {
        float low, high;
        float atMost, atLeast;
    };
    for (const Case& c : {Case{-30.0f, 30.0f, 32.0f, 25.0f}, Case{30.0f, -30.0f, 180.0f, 80.0f}}) {
        const std::uintptr_t anchor = Anchor();
        const std::uintptr_t box = MakeBody({2, 10, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, anchor);
        cmd.SetEntHingeConstraintLimitLow(box, c.low, 0);
        cmd.SetEntHingeConstraintLimitHigh(box, c.high, 0);
        cmd.SetEntConstraintKind(box, 3, 0);
        float widest = 0.0f, offAxis = 0.0f;
        for (int i = 0; i < 600; ++i) {
            Tick();
            const btVector3 d = Position(box) - Position(anchor);
            widest = std::max(widest, std::fabs(std::atan2(d.y(), d.x())) * kRad);
            offAxis = std::max(offAxis, std::fabs(d.z()));
            std::lock_guard step(StepLock());
            // The box turns about the world z axis only.
            offAxis = std::max(offAxis, 1.0f - BodyOf(Ent(box))->getWorldTransform().getBasis().getColumn(2).z());
        }
        EXPECT_LE(widest, c.atMost) << c.low << ".." << c.high;
        EXPECT_GE(widest, c.atLeast) << c.low << ".." << c.high;
        EXPECT_LT(offAxis, 1e-3f);
        cmd.KillEnt(anchor);
        Tick();
    }
}

TEST_P(JointTest, ConeTwistStaysWithinItsSwingSpan) {
    struct Case {
        float span;
        float atMost, atLeast;
    };
    for (const Case& c : {Case{20.0f, 22.0f, 15.0f}, Case{180.0f, 180.0f, 40.0f}}) {
        const std::uintptr_t anchor = Anchor();
        const std::uintptr_t bob = RodHanging(anchor, 2.0f);
        cmd.SetEntConeTwistConstraintSwingSpan1(bob, c.span, 0);
        cmd.SetEntConeTwistConstraintSwingSpan2(bob, c.span, 0);
        cmd.SetEntConeTwistConstraintTwistSpan(bob, c.span, 0);
        cmd.SetEntConstraintKind(bob, 1, 0);
        Tick();
        cmd.SetEntLinearVelocity(bob, 6, 0, 0, 0);
        float widest = 0.0f;
        for (int i = 0; i < 600; ++i) {
            Tick();
            widest = std::max(widest, TurnedBy(bob));
        }
        EXPECT_LE(widest, c.atMost) << "span " << c.span;
        EXPECT_GE(widest, c.atLeast) << "span " << c.span;
        cmd.KillEnt(anchor);
        Tick();
    }
}

TEST_P(JointTest, DeactivationTakesTheJointOutAndActivationBringsItBack) {
    const std::uintptr_t anchor = Anchor();
    const std::uintptr_t bob = RodAlongX(anchor, 3.0f);
    cmd.SetEntConstraintKind(bob, 4, 0);
    Ticks(20);
    EXPECT_EQ(ConstraintsInWorld(), 1);
    cmd.DeActivateEnt(bob, 0);
    Ticks(2);
    EXPECT_EQ(ConstraintsInWorld(), 0);
    {
        std::lock_guard step(StepLock());
        EXPECT_EQ(BodyOf(Ent(bob))->getNumConstraintRefs(), 0);
    }
    cmd.ActivateEnt(bob, 0);
    Ticks(2);
    EXPECT_EQ(ConstraintsInWorld(), 1);
    EXPECT_TRUE(JoinsCurrentBodies(bob));
    float worst = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Tick();
        worst = std::max(worst, std::fabs(Distance(bob, anchor) - 1.5f));
    }
    EXPECT_LT(worst, 0.015f);
}

TEST_P(JointTest, ANewParentBodyIsJointedAgainWithItsParameters) {
    const std::uintptr_t anchor = MakeBody({0, 10, 0}, {0.25f, 0.25f, 0.25f}, 0.0f);
    const std::uintptr_t box = MakeBody({2, 10, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, anchor);
    cmd.SetEntConstraintKind(box, 3, 0);
    cmd.SetEntHingeConstraintLimitLow(box, -20.0f, 0);
    Ticks(5);
    cmd.AddEntBoxShape(anchor, 0.25f, 0.25f, 0.25f, 0);  // a compound body now
    Ticks(2);
    EXPECT_EQ(cmd.GetEntConstraintKind(box), 3);
    EXPECT_TRUE(JoinsCurrentBodies(box));
    EXPECT_EQ(ConstraintsInWorld(), 1);
    std::lock_guard step(StepLock());
    EXPECT_TRUE(BodyOf(Ent(anchor))->getCollisionShape()->isCompound());
    auto* hinge = dynamic_cast<btHingeConstraint*>(ConstraintOf(box));
    ASSERT_NE(hinge, nullptr);
    EXPECT_NEAR(hinge->getLowerLimit() * kRad, -20.0f, 1e-3f);
}

TEST_P(JointTest, ARelinkJointsTheChildToItsNewParent) {
    const std::uintptr_t first = Anchor();
    const std::uintptr_t second = MakeBody({1.5f, 12, 0}, {0.25f, 0.25f, 0.25f}, 0.0f);
    const std::uintptr_t bob = RodAlongX(first, 3.0f);
    cmd.SetEntConstraintKind(bob, 4, 0);
    Ticks(2);
    cmd.SetEntParent(bob, second, 1);
    EXPECT_EQ(cmd.GetEntConstraintKind(bob), 4);
    EXPECT_TRUE(JoinsCurrentBodies(bob));
    const float length = Distance(bob, second);
    float worst = 0.0f;
    for (int i = 0; i < 120; ++i) {
        Tick();
        worst = std::max(worst, std::fabs(Distance(bob, second) - length));
    }
    EXPECT_EQ(ConstraintsInWorld(), 1);
    EXPECT_LT(worst, 0.01f * length);
    // Unparented, it keeps no joint.
    cmd.SetEntParent(bob, 0, 1);
    EXPECT_EQ(cmd.GetEntConstraintKind(bob), 0);
    Ticks(2);
    EXPECT_EQ(ConstraintsInWorld(), 0);
}

// The copy takes the kind and the parameters, but a new record's twist span.
TEST_P(JointTest, ACopyTakesTheJointButNotTheTwistSpan) {
    const std::uintptr_t anchor = MakeBody({0, 10, 0}, {0.25f, 0.25f, 0.25f}, 0.0f);
    const std::uintptr_t bob = MakeBody({0, 8, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, anchor);
    cmd.SetEntConstraintKind(bob, 1, 0);
    cmd.SetEntConeTwistConstraintSwingSpan2(bob, 35.0f, 0);
    cmd.SetEntConeTwistConstraintTwistSpan(bob, 15.0f, 0);
    cmd.SetEntDofConstraintAngularLimitLow(bob, 1, -25.0f, 0);
    scene::EntityRecord* copy = scene::CreatePivot(&Ent(anchor));
    ASSERT_NE(copy, nullptr);
    scene::SetEntPosition(*copy, {0, 8, 1}, true);
    CopyEntPhysics(*copy, Ent(bob));
    const std::uintptr_t c = H(copy);
    EXPECT_EQ(cmd.GetEntConstraintKind(c), 1);
    EXPECT_NEAR(cmd.GetEntConeTwistConstraintSwingSpan2(c), 35.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetEntDofConstraintAngularLimitLow(c, 1), -25.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetEntConeTwistConstraintTwistSpan(c), 180.0f, 1e-3f);
    Ticks(2);
    EXPECT_TRUE(JoinsCurrentBodies(c));
    EXPECT_EQ(ConstraintsInWorld(), 2);
}

// The parent's body goes (its group cleared, then the parent killed) while the thread steps: no
// joint is left to a freed body (the sanitizer build checks the library's use of the bodies).
TEST_P(JointTest, NoJointOutlivesTheParentBody) {
    for (int round = 0; round < 2; ++round) {
        const std::uintptr_t anchor = MakeBody({0, 10, 0}, {0.25f, 0.25f, 0.25f}, 0.0f);
        std::uintptr_t parent = anchor;
        std::vector<std::uintptr_t> chain;
        for (int i = 1; i <= 3; ++i) {
            parent = MakeBody({1.0f * i, 10, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, parent);
            cmd.SetEntConstraintKind(parent, 3, 0);
            chain.push_back(parent);
        }
        Ticks(10);
        EXPECT_EQ(ConstraintsInWorld(), 3);
        if (round == 0) {
            cmd.CollisionEnt(chain[0], 0, 0);  // the middle body goes; its joints with it
            Ticks(3);
            EXPECT_EQ(ConstraintsInWorld(), 1);
            EXPECT_EQ(cmd.GetEntConstraintKind(chain[1]), 0);
        }
        cmd.KillEnt(anchor);
        Ticks(3);
        EXPECT_EQ(ConstraintsInWorld(), 0);
        EXPECT_EQ(LiveConstraintRecordCount(), 0u);
    }
}

// Kinds, parameters, relinks and kills from the main thread while the physics thread runs the
// executor and steps.
TEST_P(JointTest, MainThreadChangesWhileTheWorldSteps) {
    const std::uintptr_t anchors[2] = {MakeBody({0, 10, 0}, {0.25f, 0.25f, 0.25f}, 0.0f),
                                       MakeBody({0, 10, 4}, {0.25f, 0.25f, 0.25f}, 0.0f)};
    std::vector<std::uintptr_t> links;
    for (int i = 0; i < 4; ++i)
        links.push_back(MakeBody({1.0f + i, 10, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, anchors[0]));
    for (int round = 0; round < 120; ++round) {
        std::uintptr_t& h = links[round % links.size()];
        cmd.SetEntConstraintKind(h, round % 5, 0);
        cmd.SetEntHingeConstraintLimitHigh(h, 10.0f + round % 60, 0);
        cmd.SetEntConeTwistConstraintSwingSpan1(h, 5.0f + round % 40, 0);
        if (round % 7 == 0) cmd.DeActivateEnt(h, 0);
        if (round % 7 == 3) cmd.ActivateEnt(h, 0);
        if (round % 11 == 0) cmd.SetEntParent(h, anchors[(round / 11) % 2], 1);
        if (round % 13 == 0) {
            cmd.KillEnt(h);
            h = MakeBody({2, 10, 0}, {0.25f, 0.25f, 0.25f}, 1.0f, 1, anchors[round % 2]);
        }
        if (round % 2 == 0) Tick();
    }
    cmd.KillEnt(anchors[0]);
    cmd.KillEnt(anchors[1]);
    Ticks(2);
    EXPECT_EQ(ConstraintsInWorld(), 0);
    EXPECT_EQ(LiveConstraintRecordCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, JointTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "PhysicsThread" : "MainThread";
});

}  // namespace
}  // namespace orv::physics::test
