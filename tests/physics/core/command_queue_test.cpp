// The command queues, their pool, and the world commands, on real worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "physics/core/physics_command.h"
#include "physics/core/physics_locks.h"
#include "physics/core/physics_world.h"
#include "physics/core/queued_body.h"
#include "physics/core/step_executor.h"
#include "tests/physics/physics_fixture.h"

namespace orv::physics::test {
namespace {

// Posts commands, lets RunPhysicsCommands carry them out and compares queue, world or body before
// and after. The first two tests work on bare queues and clear them before freeing the pool. The
// fixture tests walk a table of rows; each row gets its own world or box, and the live count must
// be back at zero before the next row starts, so a leak is reported under the row that caused it.
// The gravity helper copies the payload out of the first queued command, so it needs a queue that
// isn't empty.
float QueuedGravityY(const PhysicsCommandQueue& queue) {
    float g[3];
    std::memcpy(g, queue.list.first->owner->payload, sizeof g);
    return g[1];
}

TEST(PhysicsCommandQueue, PoolGrowsToThePeakInFlightAndRecycles) {
    std::lock_guard command(CommandLock());
    // Starts from an empty pool, so the absolute count checked below doesn't depend on commands
    // left by earlier tests.
    FreePhysicsCommandPool();
    PhysicsCommandQueue a, b;
    const float force[4] = {1, 2, 3, 0};
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3; ++i) PostPhysicsCommand(a, kBodyCentralForce, force, sizeof force);
        for (int i = 0; i < 4; ++i) PostPhysicsCommand(b, kBodyRefresh, nullptr, 0);
        EXPECT_EQ(QueuedCommandCount(a), 3u);
        EXPECT_EQ(QueuedCommandCount(b), 4u);
        ClearPhysicsCommandQueue(a);
        ClearPhysicsCommandQueue(b);
    }
    // Five rounds post 5 * (3 + 4) = 35 commands, but at most 7 are queued at once. Clearing both
    // queues returns them for the next round, so the pool stays at 7.
    EXPECT_EQ(AllocatedPhysicsCommandCount(), 7u);
    FreePhysicsCommandPool();
    EXPECT_EQ(AllocatedPhysicsCommandCount(), 0u);
}

TEST(PhysicsCommandQueue, RemoveByCodeKeepsOrderAndLeavesOtherCodes) {
    std::lock_guard command(CommandLock());
    PhysicsCommandQueue queue;
    for (std::uint32_t code : {4u, 8u, 4u, 16u}) PostPhysicsCommand(queue, code, nullptr, 0);
    // No queued command has code 32, so the removal must leave all four in place.
    RemovePhysicsCommandsByCode(queue, 32);
    EXPECT_EQ(QueuedCommandCount(queue), 4u);
    // Takes out the head and a middle entry of 4, 8, 4, 16. The list's first pointer must
    // therefore move on to 8, while last stays on 16.
    RemovePhysicsCommandsByCode(queue, 4);
    ASSERT_EQ(QueuedCommandCount(queue), 2u);
    EXPECT_EQ(queue.list.first->owner->code, 8u);
    EXPECT_EQ(queue.list.last->owner->code, 16u);
    // Two commands are still queued here; they go back before the pool is freed.
    ClearPhysicsCommandQueue(queue);
    FreePhysicsCommandPool();
}

class WorldCommandTest : public PhysicsTest {};

// The edge cases of the queue, the world and the executor, one row each.
TEST_F(WorldCommandTest, EdgeCases) {
    ASSERT_TRUE(CreateSharedPhysicsObjects());
    struct Case {
        const char* name;
        void (*run)();
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        {"second gravity replaces the first",
         [] {
             xrDiscreteDynamicsWorld* w = CreatePhysicsWorld(btVector3(0, -1, 0));
             w->PostGravity(btVector3(0, -6, 0));
             w->PostGravity(btVector3(0, -7, 0));
             EXPECT_EQ(QueuedCommandCount(w->queue), 1u);
             // Read before the run: the one remaining command must already carry -7, not the -6
             // posted first.
             EXPECT_EQ(QueuedGravityY(w->queue), -7.0f);
             RunPhysicsCommands();
             EXPECT_EQ(w->getGravity().y(), -7.0f);
             EXPECT_EQ(w->flags & kWorldNew, 0u);
             // Destruction is only posted here and takes effect in the run that follows; without
             // that run the live count after the row wouldn't be zero.
             w->PostDestroy();
             RunPhysicsCommands();
         }},
        {"a world released with queued gravity is deleted without applying it",
         [] {
             const std::size_t before = LivePhysicsWorldCount();
             xrDiscreteDynamicsWorld* w = CreatePhysicsWorld(btVector3(0, -3, 0));
             w->PostGravity(btVector3(0, -5, 0));
             EXPECT_EQ(LivePhysicsWorldCount(), before + 1);
             w->PostDestroy();
             RunPhysicsCommands();
             EXPECT_EQ(LivePhysicsWorldCount(), before);
             // The pending list must let go of the world as well, or the next run would follow a
             // pointer to a deleted one.
             EXPECT_EQ(PendingWorlds().first, nullptr);
         }},
        {"a world is queued once however often it posts",
         [] {
             xrDiscreteDynamicsWorld* w = CreatePhysicsWorld(btVector3(0, -3, 0));
             w->PostGravity(btVector3(0, -4, 0));
             // PostGravity has already queued the world, so this call must not link it a second
             // time. One entry is both first and last.
             w->QueueForCommands();
             EXPECT_EQ(PendingWorlds().first, PendingWorlds().last);
             w->PostDestroy();
             RunPhysicsCommands();
         }},
        {"the executor does nothing before start-up",
         [] {
             xrDiscreteDynamicsWorld* w = CreatePhysicsWorld(btVector3(0, -3, 0));
             w->PostGravity(btVector3(0, -5, 0));
             ShutdownPhysics();
             RunPhysicsCommands();
             // The run after shutdown must leave the gravity command where it was, neither applied
             // nor dropped.
             EXPECT_EQ(QueuedCommandCount(w->queue), 1u);
             // Physics has to be up again before the destroy is posted and run, otherwise the
             // executor would skip that too and the world would stay alive.
             InitPhysics();
             w->PostDestroy();
             RunPhysicsCommands();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(LivePhysicsWorldCount(), 0u);
    }
    DeleteSharedPhysicsObjects();
}

// The executor's edge cases on bodies, one row each.
TEST_F(WorldCommandTest, BodyEdgeCases) {
    struct Case {
        const char* name;
        void (*run)(PhysicsTest& test, scene::EntityRecord& box, xrMotionState& motion);
    };
    const Case cases[] = {
        {"added and removed before one run: in no world, with the add's scale",
         [](PhysicsTest&, scene::EntityRecord&, xrMotionState& motion) {
             motion.PostRemoveFromWorld();
             RunPhysicsCommands();
             EXPECT_EQ(motion.body->world, nullptr);
             EXPECT_EQ(motion.body->getBroadphaseHandle(), nullptr);
             // The scale is the one given to MakeBox below. It reaches the shape although the body
             // ends up in no world.
             EXPECT_EQ(motion.body->getCollisionShape()->getLocalScaling(), btVector3(2, 3, 4));
         }},
        {"two force posts apply two forces",
         [](PhysicsTest&, scene::EntityRecord&, xrMotionState& motion) {
             // Carries out the box's queued add first, so the next run has only the two forces to
             // apply.
             RunPhysicsCommands();
             const float force[4] = {5, 0, 0, 0};
             motion.Post(kBodyCentralForce, force, sizeof force);
             // Unlike gravity, a second force doesn't replace the first: 5 + 5 gives 10 on x.
             motion.Post(kBodyCentralForce, force, sizeof force);
             RunPhysicsCommands();
             EXPECT_EQ(motion.body->getTotalForce().x(), 10.0f);
         }},
        {"a mass post sets mass and inertia together",
         [](PhysicsTest&, scene::EntityRecord&, xrMotionState& motion) {
             motion.PostMass(4.0f, btVector3(1, 2, 3));
             RunPhysicsCommands();
             EXPECT_FLOAT_EQ(motion.body->getInvMass(), 0.25f);
             // Both are stored inverted: mass 4 gives 1/4 = 0.25, inertia y of 2 gives 1/2 = 0.5.
             EXPECT_FLOAT_EQ(motion.body->getInvInertiaDiagLocal().y(), 0.5f);
         }},
        {"a destroyed motion state is deleted without running its queue, also before it was added",
         [](PhysicsTest&, scene::EntityRecord& box, xrMotionState& motion) {
             const std::size_t live = LiveQueuedBodyCount();
             const float force[4] = {5, 0, 0, 0};
             motion.Post(kBodyCentralForce, force, sizeof force);
             // Changing to group 0 gives up the motion state, yet the count drops only in the run
             // below. After that run the motion reference is dangling and must not be used.
             ApplyEntCollisionGroup(box, 0, false);
             EXPECT_EQ(LiveQueuedBodyCount(), live) << "only the executor deletes it";
             RunPhysicsCommands();
             EXPECT_EQ(LiveQueuedBodyCount(), live - 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The floor keeps the world's physics while the box comes and goes.
        scene::EntityRecord& floor = MakeFloor(2);
        scene::EntityRecord& box = MakeBox({0, 5, 0}, {2, 3, 4}, 1.0f, 1);
        c.run(*this, box, *static_cast<xrMotionState*>(box.body.motionState));
        scene::DestroyEnt(box);
        scene::DestroyEnt(floor);
        // Destroying the entities leaves their queued bodies to the executor, so this run has to
        // come before the zero check.
        RunPhysicsCommands();
        EXPECT_EQ(LiveQueuedBodyCount(), 0u);
    }
}

}  // namespace
}  // namespace orv::physics::test
