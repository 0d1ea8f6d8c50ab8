// The collision-group commands through a table bound with quiet handle checks, as programs call
// them.
#include <gtest/gtest.h>

#include "physics/bodies/collision_groups.h"
#include "physics/core/queued_body.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/engine/bound_table.h"

namespace orv::physics::test {
namespace {

class CollisionCommandTest : public PhysicsTest {
 protected:
    // The table is bound once per test, and the cells taken from it let the test call the commands
    // as a program would.
    orv::test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    // A handle is the record's address as an integer, so it can still be passed after the record
    // is gone.
    static std::uintptr_t H(const void* record) { return reinterpret_cast<std::uintptr_t>(record); }
};

TEST_F(CollisionCommandTest, GroupsThroughTheCommands) {
    // Group 1 ends with bit 2 and group 2 with bit 1; the last three arguments leave no trace in
    // either mask.
    cmd.SetCollisions(1, 2, 7, 8, 9);
    EXPECT_EQ(CollisionMaskOf(1), 2u);
    EXPECT_EQ(CollisionMaskOf(2), 1u);
    cmd.ClearCollisions();
    EXPECT_EQ(CollisionMaskOf(1), 0u);
    cmd.RunCollision();

    scene::EntityRecord* parent = scene::CreatePivot(nullptr);
    scene::EntityRecord* child = scene::CreatePivot(parent);
    // The last argument, 1, makes the call recursive: the child takes group 3 too and gets its own
    // body.
    cmd.CollisionEnt(H(parent), 3, 1);
    EXPECT_EQ(cmd.CollisionEntID(H(parent)), 3);
    EXPECT_EQ(cmd.CollisionEntID(H(child)), 3);
    EXPECT_NE(child->body.motionState, nullptr);
    // 33 is above the highest group, 32, so both entities end at group 0, as -1 does below.
    cmd.CollisionEnt(H(parent), 33, 1);
    EXPECT_EQ(cmd.CollisionEntID(H(parent)), 0);
    EXPECT_EQ(cmd.CollisionEntID(H(child)), 0);
    cmd.CollisionEnt(H(child), -1, 0);
    EXPECT_EQ(cmd.CollisionEntID(H(child)), 0);
}

// A killed entity's handle is refused without touching memory: the quiet checks skip the command.
TEST_F(CollisionCommandTest, StaleHandlesReport) {
    scene::EntityRecord* entity = scene::CreatePivot(nullptr);
    // Taken while the entity lives, because the record must not be used once it is destroyed.
    const std::uintptr_t handle = H(entity);
    cmd.CollisionEnt(handle, 1, 0);
    scene::DestroyEnt(*entity);
    Tick();
    cmd.CollisionEnt(handle, 2, 0);
    EXPECT_EQ(cmd.CollisionEntID(handle), 0);
    EXPECT_EQ(LiveQueuedBodyCount(), 0u);
}

}  // namespace
}  // namespace orv::physics::test
