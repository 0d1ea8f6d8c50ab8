// Collision groups decide who collides: a box dropped on a floor lands or passes through.
#include <gtest/gtest.h>

#include <functional>

#include "physics/bodies/collision_groups.h"
#include "physics/core/physics_world.h"
#include "tests/physics/physics_fixture.h"

namespace orv::physics::test {
namespace {

class CollisionGroupTest : public PhysicsTest {
 protected:
    // Drops a box of group `boxGroup` on a floor of group `floorGroup` after `setUp`; whether it
    // lands. `between` runs after both bodies were built and one tick.
    bool Lands(std::int32_t boxGroup, std::int32_t floorGroup, const std::function<void()>& setUp,
               const std::function<void(scene::EntityRecord&, scene::EntityRecord&)>& between = {}) {
        // The pair table outlives a call, so each drop starts from an empty one, and setUp fills
        // it before the bodies are built, which is when they take their masks.
        ClearCollisions();
        setUp();
        scene::EntityRecord& floor = MakeFloor(floorGroup);
        scene::EntityRecord& box = MakeBox({0, 1.0f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, boxGroup);
        Tick();
        if (between) between(box, floor);
        Ticks(60);
        // The box starts with its centre at 1 and rests near 0.5 if it lands; otherwise 60 ticks
        // of free fall take it well below zero, so 0 separates the two outcomes.
        const bool landed = Y(box) > 0.0f;
        // Both bodies go, so that the next drop in the same test does not meet them at the same
        // place.
        scene::DestroyEnt(box);
        scene::DestroyEnt(floor);
        return landed;
    }
};

TEST_F(CollisionGroupTest, NamedPairsCollideBothWaysAndNothingElse) {
    struct Case {
        const char* name;
        std::int32_t box, floor;
        std::function<void()> setUp;
        bool lands;
    };
    // Each setUp runs inside Lands after the table is cleared, so no case inherits the pairs of
    // the one before.
    const Case cases[] = {
        {"no pair named", 1, 2, [] {}, false},
        {"pair (1, 2)", 1, 2, [] { SetCollisions(1, 2); }, true},
        {"pair in the other order", 1, 2, [] { SetCollisions(2, 1); }, true},
        {"a group with itself", 3, 3, [] { SetCollisions(3, 3); }, true},
        {"a group does not collide with itself unless named", 3, 3, [] { SetCollisions(3, 4); }, false},
        {"group 32 (the top bit)", 32, 32, [] { SetCollisions(32, 32); }, true},
        {"groups 32 and 1", 32, 1, [] { SetCollisions(1, 32); }, true},
        {"group 0 names nothing", 1, 2, [] { SetCollisions(0, 2), SetCollisions(1, 0); }, false},
        {"group 33 names nothing", 1, 2, [] { SetCollisions(33, 2), SetCollisions(1, 33); }, false},
        {"group -1 names nothing", 1, 2, [] { SetCollisions(-1, 2), SetCollisions(1, -1); }, false},
        {"a cleared table", 1, 2, [] { SetCollisions(1, 2), ClearCollisions(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lands(c.box, c.floor, c.setUp), c.lands);
    }
}

TEST_F(CollisionGroupTest, GroupBitsAndMasks) {
    // Group g has bit g - 1, so 32 takes the top bit of the 32-bit mask; 0 and 33 lie outside 1 to
    // 32 and give no bit.
    EXPECT_EQ(CollisionGroupBit(32), 0x80000000u);
    EXPECT_EQ(CollisionGroupBit(1), 1u);
    EXPECT_EQ(CollisionGroupBit(0), 0u);
    EXPECT_EQ(CollisionGroupBit(33), 0u);
    SetCollisions(1, 2);
    // Naming the pair again in the other order adds nothing: each mask still holds just the other
    // group's bit.
    SetCollisions(2, 1);
    EXPECT_EQ(CollisionMaskOf(1), 2u);
    EXPECT_EQ(CollisionMaskOf(2), 1u);
}

// Bodies keep the mask of their build until they are rebuilt.
TEST_F(CollisionGroupTest, MasksKeptUntilRebuilt) {
    // The pair is named only after both bodies were built with empty masks, so the box still falls
    // through.
    auto nameAfter = [](scene::EntityRecord&, scene::EntityRecord&) { SetCollisions(1, 2); };
    EXPECT_FALSE(Lands(
        1, 2, [] {}, nameAfter));
    auto rebuild = [](scene::EntityRecord& box, scene::EntityRecord& floor) {
        SetCollisions(1, 2);
        for (scene::EntityRecord* e : {&box, &floor}) {
            const std::int32_t group = e->collisionGroup;
            // Applying the group an entity already has changes nothing, so the detour through
            // group 5 forces the rebuild; the old group is read first because this call overwrites
            // it.
            ApplyEntCollisionGroup(*e, 5, false);
            ApplyEntCollisionGroup(*e, group, false);
        }
    };
    // The box was falling for one tick; rebuilt at its start place it lands.
    EXPECT_TRUE(Lands(
        1, 2, [] {}, rebuild));
    // Attaching a shape to an entity that has a body also rebuilds it, so the new pair takes
    // effect without any group change.
    auto addShape = [](scene::EntityRecord& box, scene::EntityRecord& floor) {
        SetCollisions(1, 2);
        AttachEntPrimitiveShape(box, PrimitiveShape::Box, {0.5f, 0.5f, 0.5f}, false);
        AttachEntPrimitiveShape(floor, PrimitiveShape::Box, {20, 1, 20}, false);
    };
    EXPECT_TRUE(Lands(
        1, 2, [] {}, addShape));
}

// Re-adding a body (activation, mass change) keeps its group bit and mask, not the library's
// default filter.
TEST_F(CollisionGroupTest, ReAddingKeepsTheFilter) {
    SetCollisions(1, 2);
    scene::EntityRecord& box = MakeBox({0, 5, 0}, {0.5f, 0.5f, 0.5f}, 1.0f, 1);
    auto* motion = static_cast<xrMotionState*>(box.body.motionState);
    Tick();
    // The proxy is fetched anew on every call, since removing a body from its world destroys its
    // proxy and adding it makes another. The null fallback keeps a failed expectation from
    // dereferencing it.
    auto filter = [&] {
        btBroadphaseProxy* proxy = BodyOf(box)->getBroadphaseHandle();
        EXPECT_NE(proxy, nullptr);
        return proxy == nullptr ? std::pair{0, 0}
                                : std::pair{proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    };
    // Group 1 gives bit 1 and its partner, group 2, gives mask 2. The library's default for a
    // dynamic body is group 1 with mask -1, so it is the mask that would show a lost filter.
    EXPECT_EQ(filter(), (std::pair{1, 2}));
    xrDiscreteDynamicsWorld* physicsWorld = motion->world;
    // Both calls only queue commands, in this order; the Tick below carries them out, so the
    // filter is read after it.
    motion->PostRemoveFromWorld();
    motion->PostAddToWorldOf(physicsWorld);
    Tick();
    EXPECT_EQ(filter(), (std::pair{1, 2}));
    // A mass of 3 must show up as an inverse mass of 1/3, which proves that the command ran and
    // the filter check is not reading an untouched body.
    motion->PostMass(3.0f, btVector3(1, 1, 1));
    Tick();
    EXPECT_EQ(filter(), (std::pair{1, 2}));
    EXPECT_FLOAT_EQ(BodyOf(box)->getInvMass(), 1.0f / 3.0f);
}

}  // namespace
}  // namespace orv::physics::test
