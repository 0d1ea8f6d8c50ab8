// The constraint commands through a bound table: every getter's default without a record (and no
// record made by reading), degrees in and out, the DOF axis rule, refused non-finite values, the
// kind rules (no parent, the group given on demand, an unknown kind, spans kept across kinds) and
// the hinge limit the library keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "physics/core/physics_locks.h"
#include "physics/joints/entity_constraints.h"
#include "tests/physics/body_command_fixture.h"

namespace orv::physics::test {
namespace {

// Drives the constraint commands through cmd and checks them at up to three levels: what the
// getters return, what the entity's ConstraintRecord holds, and what the library constraint made
// from it reports. Commands speak degrees, while record and library hold radians. RecordOf gives
// null until a setter has made a record, which is how the tests tell a refused or read-only
// command from one that took effect. Tick comes before the world's constraints are counted or a
// library limit is read, and those limits are read under the step lock.
class ConstraintCommandTest : public BodyCommandTest {
 protected:
    ConstraintRecord* RecordOf(std::uintptr_t h) { return EntConstraintRecord(Ent(h)); }
};

// Wraps one getter so that those returning int and those taking an axis or other extra argument
// fit the same table; the lambdas convert their results to float.
struct Default {
    const char* name;
    std::function<float(client::CommandCells&, std::uintptr_t)> get;
    float expected;
};

TEST_F(ConstraintCommandTest, EveryGetterGivesItsDefaultWithoutMakingARecord) {
    using C = client::CommandCells;
    const std::vector<Default> defaults = {
        {"kind", [](C& c, std::uintptr_t h) { return float(c.GetEntConstraintKind(h)); }, 0.0f},
        {"cone angular only",
         [](C& c, std::uintptr_t h) { return float(c.GetEntConeTwistConstraintAngularOnly(h, 9)); }, 0.0f},
        {"swing span 1", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintSwingSpan1(h); }, 180.0f},
        {"swing span 2", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintSwingSpan2(h); }, 180.0f},
        {"twist span", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintTwistSpan(h); }, 180.0f},
        {"cone softness", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintSoftness(h); }, 1.0f},
        {"cone bias", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintBias(h); }, 0.3f},
        {"cone relaxation", [](C& c, std::uintptr_t h) { return c.GetEntConeTwistConstraintRelaxation(h); }, 1.0f},
        {"linear low y", [](C& c, std::uintptr_t h) { return c.GetEntDofConstraintLinearLimitLow(h, 1); }, 0.0f},
        {"linear high x", [](C& c, std::uintptr_t h) { return c.GetEntDofConstraintLinearLimitHigh(h, 0); }, 0.0f},
        {"angular low z", [](C& c, std::uintptr_t h) { return c.GetEntDofConstraintAngularLimitLow(h, 2); }, -10.0f},
        {"angular high x", [](C& c, std::uintptr_t h) { return c.GetEntDofConstraintAngularLimitHigh(h, 0); }, 10.0f},
        {"hinge angular only", [](C& c, std::uintptr_t h) { return float(c.GetEntHingeConstraintAngularOnly(h)); },
         0.0f},
        {"hinge low", [](C& c, std::uintptr_t h) { return c.GetEntHingeConstraintLimitLow(h); }, -180.0f},
        {"hinge high", [](C& c, std::uintptr_t h) { return c.GetEntHingeConstraintLimitHigh(h); }, 180.0f},
        {"hinge softness", [](C& c, std::uintptr_t h) { return c.GetEntHingeConstraintSoftness(h); }, 0.7f},
        {"hinge bias", [](C& c, std::uintptr_t h) { return c.GetEntHingeConstraintBias(h); }, 0.3f},
        {"hinge relaxation", [](C& c, std::uintptr_t h) { return c.GetEntHingeConstraintRelaxation(h); }, 0.5f},
    };
    // All rows read this one pivot, and no setter has touched it.
    const std::uintptr_t h = cmd.MakePivot(0);
    for (const Default& d : defaults) {
        EXPECT_NEAR(d.get(cmd, h), d.expected, 1e-4f) << d.name;
        // Checked after every read. Once a getter makes a record the later rows fail too, so the
        // first name reported is the culprit.
        EXPECT_EQ(RecordOf(h), nullptr) << d.name << " made a record";
    }
    // A failed handle check reads 0 quietly.
    EXPECT_EQ(cmd.GetEntHingeConstraintLimitLow(0), 0.0f);
}

TEST_F(ConstraintCommandTest, ValuesRoundTripAndTheAxisRuleWritesZ) {
    const std::uintptr_t h = cmd.MakePivot(0);
    cmd.SetEntHingeConstraintLimitLow(h, -45.0f, 0);
    EXPECT_NEAR(cmd.GetEntHingeConstraintLimitLow(h), -45.0f, 1e-4f);
    ASSERT_NE(RecordOf(h), nullptr);
    // The record keeps radians: -45 degrees is stored as about -0.7854. The getter above converts
    // back, hence its tolerance.
    EXPECT_FLOAT_EQ(RecordOf(h)->parameters.hingeLow, -45.0f * 0.01745329238474369f);
    cmd.SetEntConeTwistConstraintTwistSpan(h, 33.0f, 0);
    EXPECT_NEAR(cmd.GetEntConeTwistConstraintTwistSpan(h), 33.0f, 1e-4f);
    cmd.SetEntHingeConstraintAngularOnly(h, 1, 0);
    EXPECT_EQ(cmd.GetEntHingeConstraintAngularOnly(h), 1);

    // Axis 7 and -1 are z, for writing and for reading; x and y stay.
    cmd.SetEntDofConstraintLinearLimitLow(h, 7, 1.5f, 0);
    // Written through axis 7 and found at z, then read again through -1. Linear limits aren't
    // converted, so the comparison can be exact.
    EXPECT_EQ(cmd.GetEntDofConstraintLinearLimitLow(h, 2), 1.5f);
    EXPECT_EQ(cmd.GetEntDofConstraintLinearLimitLow(h, -1), 1.5f);
    cmd.SetEntDofConstraintAngularLimitHigh(h, -1, 25.0f, 0);
    EXPECT_NEAR(cmd.GetEntDofConstraintAngularLimitHigh(h, 7), 25.0f, 1e-4f);
    // The record exists by now, so these defaults come from its own fields; a write that landed on
    // the wrong axis would show here.
    EXPECT_EQ(cmd.GetEntDofConstraintLinearLimitLow(h, 0), 0.0f);
    EXPECT_EQ(cmd.GetEntDofConstraintLinearLimitLow(h, 1), 0.0f);
    EXPECT_NEAR(cmd.GetEntDofConstraintAngularLimitHigh(h, 0), 10.0f, 1e-4f);
}

// A non-finite value is refused before anything happens: no record, and an existing value stays
// in the whole subtree.
TEST_F(ConstraintCommandTest, NonFiniteValuesAreRefused) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    // The last argument of 1 extends the command to the children, so both parent and child must
    // still be without a record afterwards.
    cmd.SetEntHingeConstraintBias(parent, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(RecordOf(parent), nullptr);
    EXPECT_EQ(RecordOf(child), nullptr);
    // Gives both pivots a valid 30 first, so the infinity that follows has a value it could
    // wrongly overwrite.
    cmd.SetEntConeTwistConstraintSwingSpan1(parent, 30.0f, 1);
    cmd.SetEntConeTwistConstraintSwingSpan1(parent, std::numeric_limits<float>::infinity(), 1);
    // Records exist at this point, so the refusal has to show in the value: the limit stays at its
    // default of 0.
    cmd.SetEntDofConstraintLinearLimitHigh(parent, 0, -std::numeric_limits<float>::infinity(), 1);
    for (std::uintptr_t h : {parent, child}) {
        EXPECT_NEAR(cmd.GetEntConeTwistConstraintSwingSpan1(h), 30.0f, 1e-4f);
        EXPECT_EQ(cmd.GetEntDofConstraintLinearLimitHigh(h, 0), 0.0f);
    }
}

// The later steps share one child and depend on their order: its kind goes 1, 3, 1, 5, and each
// change starts from what the previous one left in the record.
TEST_F(ConstraintCommandTest, KindRules) {
    // Without a parent a kind is ignored.
    const std::uintptr_t top = MakeBody({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    cmd.SetEntConstraintKind(top, 3, 0);
    // The refused kind isn't remembered either: it reads back as 0 and no record is made.
    EXPECT_EQ(cmd.GetEntConstraintKind(top), 0);
    EXPECT_EQ(RecordOf(top), nullptr);

    // An entity and parent without groups get group 32.
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.PositionEnt(child, 2, 0, 0, 0);
    cmd.SetEntConstraintKind(child, 1, 0);
    EXPECT_EQ(cmd.GetEntConstraintKind(child), 1);
    EXPECT_EQ(cmd.CollisionEntID(parent), 32);
    EXPECT_EQ(cmd.CollisionEntID(child), 32);
    ASSERT_NE(RecordOf(child), nullptr);
    // Kind 1 is the cone-twist. The library object is there as soon as the command returns, before
    // any Tick.
    EXPECT_NE(dynamic_cast<btConeTwistConstraint*>(RecordOf(child)->constraint), nullptr);

    // The spans survive a hinge and come back to the cone-twist.
    cmd.SetEntConeTwistConstraintSwingSpan1(child, 40.0f, 0);
    // Neither 40 nor 12 is the default 180, so spans lost in the change of kind would be noticed.
    cmd.SetEntConeTwistConstraintTwistSpan(child, 12.0f, 0);
    Tick();
    cmd.SetEntConstraintKind(child, 3, 0);
    // Kind 3 puts a hinge in the record in place of the cone-twist.
    EXPECT_NE(dynamic_cast<btHingeConstraint*>(RecordOf(child)->constraint), nullptr);
    Tick();
    cmd.SetEntConstraintKind(child, 1, 0);
    Tick();
    EXPECT_NEAR(cmd.GetEntConeTwistConstraintSwingSpan1(child), 40.0f, 1e-4f);
    // Fetched from the record again, because each change of kind replaces the constraint; a
    // pointer kept from before the hinge would be stale.
    auto* cone = dynamic_cast<btConeTwistConstraint*>(RecordOf(child)->constraint);
    ASSERT_NE(cone, nullptr);
    {
        std::lock_guard step(StepLock());
        // The library works in radians: 40 degrees is about 0.6981 and 12 degrees about 0.2094.
        // These values were set on the first cone-twist and must reach the new one.
        EXPECT_NEAR(cone->getSwingSpan1(), 40.0f * 0.01745329238474369f, 1e-5f);
        EXPECT_NEAR(cone->getTwistSpan(), 12.0f * 0.01745329238474369f, 1e-5f);
    }
    // Three constraints have been made by now, but the two replaced ones must have left the world.
    EXPECT_EQ(ConstraintsInWorld(), 1);

    // Kind 5 reads back as 5, with no library constraint.
    cmd.SetEntConstraintKind(child, 5, 0);
    EXPECT_EQ(cmd.GetEntConstraintKind(child), 5);
    // The two kinds differ on purpose: the command reports the number it was given, while the
    // record holds 0 because no constraint is built for 5.
    EXPECT_EQ(RecordOf(child)->kind, 0);
    EXPECT_EQ(RecordOf(child)->constraint, nullptr);
    // The count is taken after a Tick, so that the old cone-twist's removal has been carried out.
    Tick();
    EXPECT_EQ(ConstraintsInWorld(), 0);
}

// Low 200 degrees is kept as given; the library normalises it to -160.
TEST_F(ConstraintCommandTest, HingeLowLimitAboveHalfATurn) {
    const std::uintptr_t parent = MakeBody({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 0.0f);
    const std::uintptr_t child = MakeBody({2, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1, parent);
    cmd.SetEntConstraintKind(child, 3, 0);
    // The hinge already exists, so this limit has to reach a live constraint and not only the
    // record.
    cmd.SetEntHingeConstraintLimitLow(child, 200.0f, 0);
    Tick();
    // The getter answers with the value given, not with the library's normalised one.
    EXPECT_NEAR(cmd.GetEntHingeConstraintLimitLow(child), 200.0f, 1e-3f);
    auto* hinge = dynamic_cast<btHingeConstraint*>(RecordOf(child)->constraint);
    ASSERT_NE(hinge, nullptr);
    // Taken only after the Tick, and held to the end of the test while the hinge is read.
    std::lock_guard step(StepLock());
    // The library brings angles into the range of -180 to 180 degrees, so 200 becomes 200 - 360 =
    // -160. The factor turns its radians back into degrees.
    EXPECT_NEAR(hinge->getLowerLimit() * 57.2957763671875f, -160.0f, 1e-3f);
}

}  // namespace
}  // namespace orv::physics::test
