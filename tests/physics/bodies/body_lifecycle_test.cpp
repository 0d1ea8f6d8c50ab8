// An entity's body through its life: the counters up the hierarchy, relinks to another world,
// scale changes, destruction, and churn while the physics thread steps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/app/loop/physics_glue.h"
#include "physics/bodies/body_link.h"
#include "physics/bodies/collision_groups.h"
#include "physics/core/physics_world.h"
#include "physics/core/queued_body.h"
#include "scene/entities/entity_relink.h"
#include "scene/transforms/transform_commits.h"
#include "tests/physics/physics_fixture.h"

namespace orv::physics::test {
namespace {

class BodyLifecycleTest : public PhysicsTest {};

TEST_F(BodyLifecycleTest, HierarchyCountersAndUniformScale) {
    scene::EntityRecord* top = scene::CreatePivot(nullptr);
    scene::EntityRecord* middle = scene::CreatePivot(top);
    scene::EntityRecord* leaf = scene::CreatePivot(middle);
    scene::SetEntScale(*top, {1, -3, 2});
    scene::SetEntScale(*leaf, {2, 1, 1});
    ApplyEntCollisionGroup(*leaf, 1, false);
    ASSERT_NE(leaf->body.motionState, nullptr);
    for (scene::EntityRecord* e : {top, middle, leaf}) {
        EXPECT_EQ(e->body.sphereColliders, 1u);
        EXPECT_EQ(e->body.physicsDescendants, 1u);
    }
    EXPECT_EQ(top->scale.x, 3.0f);
    EXPECT_EQ(top->scale.y, 3.0f);
    EXPECT_EQ(leaf->scale.z, 2.0f);
    // A second body below the top counts once more on the top only.
    ApplyEntCollisionGroup(*middle, 2, false);
    EXPECT_EQ(middle->body.sphereColliders, 2u);
    EXPECT_EQ(top->body.sphereColliders, 1u);
    ApplyEntCollisionGroup(*middle, 2, false);  // the same group changes nothing
    EXPECT_EQ(middle->body.sphereColliders, 2u);
    ApplyEntCollisionGroup(*middle, 40, false);  // out of range: no body
    EXPECT_EQ(middle->collisionGroup, 0);
    EXPECT_EQ(middle->body.motionState, nullptr);
    ApplyEntCollisionGroup(*leaf, 0, false);
    for (scene::EntityRecord* e : {top, middle, leaf}) {
        EXPECT_EQ(e->body.sphereColliders, 0u);
        EXPECT_EQ(e->body.physicsDescendants, 0u);
    }
    EXPECT_EQ(top->scale.x, 3.0f) << "the scale stays as it was";
    // Recursive with 33: every descendant gets group 0.
    ApplyEntCollisionGroup(*top, 4, true);
    EXPECT_EQ(leaf->collisionGroup, 4);
    EXPECT_EQ(top->body.sphereColliders, 2u);
    ApplyEntCollisionGroup(*top, 33, true);
    for (scene::EntityRecord* e : {top, middle, leaf}) EXPECT_EQ(e->collisionGroup, 0);
    Tick();
    EXPECT_EQ(LiveQueuedBodyCount(), 0u);
}

// A body moved under a parent in another world leaves its world and lands on the other's floor.
TEST_F(BodyLifecycleTest, RelinkToAnotherWorld) {
    SetCollisions(1, 1);
    scene::WorldRecord* other = scene::InitWorld();
    scene::SetCurrentWorld(*other);
    MakeFloor(1);
    scene::EntityRecord* holder = scene::CreatePivot(nullptr);
    scene::SetCurrentWorld(*world);
    scene::EntityRecord& box = MakeBox({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(3);
    EXPECT_LT(Y(box), 1.0f);
    scene::ReparentEnt(box, holder, true);
    EXPECT_EQ(holder->body.physicsDescendants, 1u);
    // The old world lost its last body and its physics world.
    EXPECT_EQ(world->physicsWorld, nullptr);
    scene::SetEntPosition(box, {0, 1, 0}, true);
    Ticks(60);
    EXPECT_NEAR(Y(box), 0.5f, 0.01f);
    EXPECT_EQ(BodyOf(box)->world, other->physicsWorld);
}

// The library divides by the previous scaling when it sets a new one; a zero scale must not poison
// the shape.
TEST_F(BodyLifecycleTest, ZeroScaleAndBackStillRests) {
    SetCollisions(1, 1);
    MakeFloor(1);
    scene::EntityRecord& box = MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Ticks(10);
    for (render::Vector3 s : {render::Vector3{0, 0, 0}, render::Vector3{NAN, 1, 1}, render::Vector3{-1, -1, -1},
                              render::Vector3{INFINITY, 1, 1}}) {
        scene::SetEntScale(box, s);
        Tick();
        const btVector3& scaling = BodyOf(box)->getCollisionShape()->getLocalScaling();
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(scaling[i]) && scaling[i] > 0);
    }
    scene::SetEntScale(box, {1, 1, 1});
    scene::SetEntPosition(box, {0, 2, 0}, true);
    Ticks(120);
    EXPECT_NEAR(Y(box), 0.5f, 0.01f);
    const btVector3 extents = static_cast<btBoxShape*>(BodyOf(box)->getCollisionShape())->getHalfExtentsWithMargin();
    EXPECT_NEAR(extents.y(), 0.5f, 1e-4f);
}

// Adding a body to its world activates it, forced: a static body too, which the library alone
// would leave asleep, so its pairs with sleeping bodies are still tested.
TEST_F(BodyLifecycleTest, AddingActivatesStaticBodiesToo) {
    SetCollisions(1, 1);
    scene::EntityRecord& floor = MakeFloor(1);
    scene::EntityRecord& box = MakeBox({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    Tick();
    EXPECT_EQ(BodyOf(floor)->getActivationState(), ACTIVE_TAG);
    EXPECT_EQ(BodyOf(box)->getActivationState(), ACTIVE_TAG);
    // The resting box falls asleep after two seconds; the static floor stays active.
    Ticks(240);
    EXPECT_EQ(BodyOf(box)->getActivationState(), ISLAND_SLEEPING);
    EXPECT_EQ(BodyOf(floor)->getActivationState(), ACTIVE_TAG);
}

// Killing entities leaves no body, world, queued command or moved entity behind, also when the kill
// comes before the body was ever added or while its transform is queued.
TEST_F(BodyLifecycleTest, DestructionLeavesNothingBehind) {
    scene::EntityRecord& added = MakeBox({0, 5, 0}, {1, 1, 1}, 1.0f, 1);
    Tick();
    scene::EntityRecord& neverAdded = MakeBox({0, 5, 0}, {1, 1, 1}, 1.0f, 1);
    EXPECT_EQ(LiveQueuedBodyCount(), 2u);
    scene::DestroyEnt(neverAdded);
    EXPECT_EQ(LiveQueuedBodyCount(), 2u) << "only the executor deletes a motion state";
    // A step queued the first box for the copy-back; killing it takes it off the list.
    host::RunQueuedPhysicsCommands();
    host::StepPhysicsWorlds();
    EXPECT_NE(PhysicsMovedEnts().first, nullptr);
    BodyLink* link = static_cast<xrMotionState*>(added.body.motionState)->link;
    link->count.fetch_add(1);  // a contact still holds the link
    scene::DestroyEnt(added);
    EXPECT_EQ(PhysicsMovedEnts().first, nullptr);
    EXPECT_EQ(LiveQueuedBodyCount(), 0u);
    EXPECT_EQ(LivePhysicsWorldCount(), 0u);
    EXPECT_EQ(world->physicsWorld, nullptr);
    EXPECT_EQ(link->motionState.load(), nullptr);
    ReleaseBodyLink(link);

    // A child's body queues its ancestors for the copy-back; a parent without a body of its own
    // killed before the next copy-back leaves the list too.
    scene::EntityRecord* parent = scene::CreatePivot(nullptr);
    MakeBox({0, 5, 0}, {1, 1, 1}, 1.0f, 1, parent);
    EXPECT_EQ(PhysicsMovedEnts().first->owner, parent);
    scene::DestroyEnt(*parent);
    EXPECT_EQ(PhysicsMovedEnts().first, nullptr);
}

// Bodies and worlds made, changed and killed at random while the thread steps, the thread stopped
// and restarted on the way.
TEST_F(BodyLifecycleTest, ChurnWhileTheThreadSteps) {
    TearDown();
    UseThread(true);
    SetUp();
    SetCollisions(1, 1);
    SetCollisions(1, 2);
    std::mt19937 random(7);
    std::vector<scene::EntityRecord*> live;
    std::vector<scene::WorldRecord*> worlds{world};
    for (int round = 0; round < 400; ++round) {
        const int action = static_cast<int>(random() % 8);
        if (action < 3 || live.empty()) {
            scene::SetCurrentWorld(*worlds[random() % worlds.size()]);
            live.push_back(&MakeBox({0, static_cast<float>(random() % 5), 0}, {0.5f, 0.5f, 0.5f}, 1.0f,
                                    static_cast<std::int32_t>(1 + random() % 2)));
        } else if (action == 3) {
            scene::EntityRecord* e = live[random() % live.size()];
            ApplyEntCollisionGroup(*e, static_cast<std::int32_t>(random() % 3), false);
        } else if (action == 4) {
            scene::SetEntScale(*live[random() % live.size()], {static_cast<float>(random() % 3), 1, 1});
        } else if (action == 5) {
            const std::size_t i = random() % live.size();
            scene::DestroyEnt(*live[i]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (action == 6 && worlds.size() < 3) {
            worlds.push_back(scene::InitWorld());
        } else if (action == 7 && round % 50 == 0) {
            // Every body goes: the thread stops; the next body starts a new one.
            for (scene::EntityRecord* e : live) scene::DestroyEnt(*e);
            live.clear();
            engine.WaitForPhysicsThreadStop();
            EXPECT_FALSE(engine.PhysicsThreadRunning());
        }
        Tick();
    }
    for (scene::EntityRecord* e : live) scene::DestroyEnt(*e);
    EXPECT_EQ(scene::PhysicsWorldCount(), 0u);
}

}  // namespace
}  // namespace orv::physics::test
