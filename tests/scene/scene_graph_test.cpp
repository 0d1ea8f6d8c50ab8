// The hierarchy, worlds, z-groups and visibility counts.
#include "scene/graph/scene_graph.h"

#include <random>
#include <vector>

#include "host/binding/live_records.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/scene_invariants.h"

namespace orv::scene::test {
namespace {

using host::HandleType;

using SceneGraphTest = SceneTest;

TEST_F(SceneGraphTest, TheCurrentZGroupIsClampedToTheProgramsRange) {
    struct Case {
        int asked;
        int stored;
        int reported;
    };
    EXPECT_EQ(cmd.GetCurrentZGroup(), 0) << "the middle group at start";
    // The setter answers with the stored index and the getter with the program's number: the asked
    // value is clamped to -32..32 and stored with 32 added. So 100 becomes 32 and is stored as 64,
    // -100 becomes -32 and is stored as 0, and 5 is stored as 37.
    for (const Case& c : {Case{100, 64, 32}, Case{-100, 0, -32}, Case{5, 37, 5}, Case{0, 32, 0}}) {
        EXPECT_EQ(cmd.SetCurrentZGroup(c.asked), c.stored) << c.asked;
        EXPECT_EQ(cmd.GetCurrentZGroup(), c.reported);
        // A new entity takes the z-group that is current when it is made.
        EXPECT_EQ(cmd.GetEntZGroup(cmd.MakePivot(0)), c.reported);
    }
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

TEST_F(SceneGraphTest, HidingTheOnlyVisibleMeshOfASubtreeMovesItsTopSlotToTheHiddenList) {
    const std::uintptr_t top = cmd.MakePivot(0);
    const std::uintptr_t mesh = MakeKind(kKindMesh, HandleType::Mesh);
    cmd.SetEntParent(mesh, top, 0);
    // Slots are indexed by the stored number, so 32 is the program's group 0, where both entities
    // were made.
    const ZGroupSlot* slot = E(top).node.slots[32];
    ASSERT_NE(slot, nullptr);
    const WorldGroup* group = world->root.groups[32];
    ASSERT_EQ(slot->group, group);
    // The list links sit inside the slot, one for each kind, so finding the address of this slot's
    // mesh link at the head of a list shows which list holds the slot.
    EXPECT_EQ(group->withVisible[kKindMesh].first, &slot->kindLinks[kKindMesh]);
    EXPECT_EQ(group->allHidden[kKindMesh].first, nullptr);

    // The top is a pivot and counts under its own kind, so the mesh is the one use of the mesh
    // counts: visible goes from 1 to 0, hidden from 0 to 1, and at that moment the slot has to
    // change lists.
    cmd.SetEntVisible(mesh, 0, 0);
    EXPECT_EQ(slot->visible[kKindMesh], 0u);
    EXPECT_EQ(slot->hidden[kKindMesh], 1u);
    EXPECT_EQ(group->withVisible[kKindMesh].first, nullptr);
    EXPECT_EQ(group->allHidden[kKindMesh].first, &slot->kindLinks[kKindMesh]);
    EXPECT_EQ(cmd.GetEntVisible(mesh), 0);
    EXPECT_TRUE(ZGroupCountsHold(*world));

    cmd.SetEntVisible(mesh, 1, 0);
    EXPECT_EQ(group->withVisible[kKindMesh].first, &slot->kindLinks[kKindMesh]);
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

TEST_F(SceneGraphTest, SettingTheSameZGroupChangesNothingAndAnotherMovesTheSubtreesCounts) {
    const std::uintptr_t top = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(top);
    const ZGroupSlot* before = E(child).node.slots[32];
    cmd.SetEntZGroup(child, 0, 0);
    // The addresses are compared, not the numbers, to show that the slot was left in place.
    EXPECT_EQ(E(child).node.slots[32], before);
    // The last argument takes the child along. Group 10 is stored as 42. The top's slot 32 was
    // used by the top itself and by its child, so once both have moved it has no use left and
    // goes, and the world's group 32 goes with its last slot.
    cmd.SetEntZGroup(top, 10, 1);
    EXPECT_EQ(cmd.GetEntZGroup(top), 10);
    EXPECT_EQ(cmd.GetEntZGroup(child), 10);
    EXPECT_EQ(E(top).node.slots[32], nullptr);
    EXPECT_EQ(world->root.groups[32], nullptr);
    ASSERT_NE(world->root.groups[42], nullptr);
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

TEST_F(SceneGraphTest, SetEntParentKeepsTheWorldTransformOrTheLocalValues) {
    struct Case {
        int keepGlobal;
        render::Vector3 worldPosition;
    };
    // The parent at (10, 0, 0) turned by yaw 90; the child at (1, 2, 3).
    for (const Case& c : {Case{1, {1, 2, 3}}, Case{0, {13, 2, -1}}}) {
        const std::uintptr_t parent = cmd.MakePivot(0);
        cmd.PositionEnt(parent, 10, 0, 0, 0);
        cmd.RotateEnt(parent, 0, 90, 0, 0);
        const std::uintptr_t child = cmd.MakePivot(0);
        cmd.PositionEnt(child, 1, 2, 3, 0);
        // With keepGlobal 0 the child's (1, 2, 3) is read in the parent's space: yaw 90 takes (x,
        // y, z) to (z, y, -x), here (3, 2, -1), and the parent's (10, 0, 0) makes it (13, 2, -1).
        // With 1 the local values are recomputed so that the world place stays.
        cmd.SetEntParent(child, parent, c.keepGlobal);
        EXPECT_EQ(cmd.GetEntParent(child), parent);
        float x, y, z;
        cmd.GetEntPos(child, &x, &y, &z, 1);
        EXPECT_TRUE(VectorNear({x, y, z}, c.worldPosition)) << "keepGlobal " << c.keepGlobal;
        EXPECT_NEAR(cmd.GetEntRotY(child, 1), c.keepGlobal ? 0.0f : 90.0f, 1e-3f);
        cmd.KillEnt(parent);
    }
}

TEST_F(SceneGraphTest, AParentThatWouldMakeACycleIsRefused) {
    const std::uintptr_t a = cmd.MakePivot(0);
    const std::uintptr_t b = cmd.MakePivot(a);
    const std::uintptr_t c = cmd.MakePivot(b);
    // c hangs below a through b, so this link would close a ring that a walk over children never
    // leaves. The next call tries the shortest ring, an entity under itself.
    cmd.SetEntParent(a, c, 1);
    cmd.SetEntParent(a, a, 0);
    EXPECT_EQ(cmd.GetEntParent(a), 0u);
    EXPECT_EQ(cmd.GetEntParent(c), b);
    EXPECT_EQ(cmd.GetEntChildCount(a), 1);
    // Only top-level entities are counted here. The 1 shows that a refused call has not already
    // taken a out of the world's list.
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 1);
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

TEST_F(SceneGraphTest, SetEntWorldMovesOnlyToAnotherWorld) {
    WorldRecord* second = InitWorld();
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.SetEntWorld(child, H(world));
    EXPECT_EQ(cmd.GetEntParent(child), parent) << "the same world: nothing happens";
    cmd.SetEntWorld(child, 0);
    EXPECT_EQ(cmd.GetEntParent(child), parent) << "null is the current world, the same one";
    // The parent stays behind in the first world, so the move cuts the link and the child arrives
    // as a top-level entity.
    cmd.SetEntWorld(child, H(second));
    EXPECT_EQ(cmd.GetEntParent(child), 0u);
    EXPECT_EQ(cmd.GetEntWorld(child), H(second));
    EXPECT_EQ(cmd.GetWorldEnt(H(second), 0), child);
    EXPECT_EQ(cmd.GetEntChildCount(parent), 0);
    EXPECT_TRUE(ZGroupCountsHold(*world));
    EXPECT_TRUE(ZGroupCountsHold(*second));
}

TEST_F(SceneGraphTest, ReleasedChildrenBecomeTopLevelAtTheirWorldPositions) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.PositionEnt(parent, 0, 5, 0, 0);
    cmd.ScaleEnt(parent, 2, 2, 2);
    std::vector<std::uintptr_t> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(cmd.MakePivot(parent));
        // The last argument 0 sets local values: the parent's scale 2 and height 5 put child i at
        // (2i, 5, 0) in the world, so the third one, at local x 2, is at 4.
        cmd.PositionEnt(children.back(), static_cast<float>(i), 0, 0, 0);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cmd.GetEntChild(parent, i), children[static_cast<std::size_t>(i)]);
    EXPECT_EQ(cmd.GetEntChild(parent, 3), 0u);
    EXPECT_EQ(cmd.GetEntChild(parent, -1), 0u);
    cmd.ReleaseEntChildren(parent, 0);
    EXPECT_EQ(cmd.GetEntChildCount(parent), 0);
    for (int i = 0; i < 3; ++i) {
        const std::uintptr_t child = children[static_cast<std::size_t>(i)];
        EXPECT_EQ(cmd.GetEntParent(child), 0u);
        // This reads the local position, which for a top-level entity has to equal the world
        // position it had under the parent.
        EXPECT_NEAR(cmd.GetEntPosX(child, 0), 2.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(cmd.GetEntPosY(child, 0), 5.0f, 1e-4f);
    }
    const std::uintptr_t doomed = cmd.MakePivot(parent);
    cmd.ReleaseEntChildren(parent, 1);
    EXPECT_FALSE(host::IsLiveRecord(doomed, HandleType::Entity));
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

// Many random links, relinks, z-group and visibility changes and kills over entities of several
// kinds in two worlds: after each step the kept counts equal a recount.
TEST_F(SceneGraphTest, ZGroupCountsHoldAfterManyRandomChanges) {
    WorldRecord* second = InitWorld();
    std::mt19937 random(2718);
    // The seed is fixed and the remainder is taken by hand, because the standard fixes the output
    // of mt19937 but not that of its distributions. A failing step therefore comes back under the
    // same number on another library. n must not be 0.
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::uintptr_t> live;
    // Kept in the order of the kind numbers 1 to 7, since a kind picks its tag at index kind - 1.
    const HandleType tags[] = {HandleType::Pivot, HandleType::Mesh,    HandleType::Bone,    HandleType::Camera,
                               HandleType::Light, HandleType::Sound3D, HandleType::Listener};
    for (int step = 0; step < 1500; ++step) {
        // With nothing alive the step has to make an entity, as the other actions need one and
        // pick(0) would divide by zero.
        const int action = live.empty() ? 0 : pick(8);
        std::uintptr_t e = live.empty() ? 0 : live[static_cast<std::size_t>(pick(static_cast<int>(live.size())))];
        // May be the same entity as e or one below it, so that refused links are tried too.
        std::uintptr_t other = live.empty() ? 0 : live[static_cast<std::size_t>(pick(static_cast<int>(live.size())))];
        switch (action) {
            case 0:
            case 1: {
                cmd.SetCurrentZGroup(pick(7) - 3);
                const int kind = 1 + pick(7);
                const std::uintptr_t made = MakeKind(kind, tags[kind - 1]);
                if (pick(2) == 0 && other != 0) cmd.SetEntParent(made, other, pick(2));
                live.push_back(made);
                break;
            }
            case 2:
                cmd.SetEntParent(e, pick(4) == 0 ? 0 : other, pick(2));
                break;
            case 3:
                cmd.SetEntZGroup(e, pick(9) - 4, pick(2));
                break;
            case 4:
                cmd.SetEntVisible(e, pick(2), pick(2));
                break;
            case 5:
                cmd.SetEntWorld(e, pick(2) == 0 ? H(world) : H(second));
                break;
            case 6:
                cmd.ReleaseEntChildren(e, pick(3) == 0);
                break;
            default:
                cmd.KillEnt(e);
                break;
        }
        // One step can end several entities, such as released children that are killed, so each
        // handle is looked up again before a later step can pick a dead one.
        std::erase_if(live, [](std::uintptr_t h) { return !host::IsLiveRecord(h, HandleType::Entity); });
        ASSERT_TRUE(ZGroupCountsHold(*world)) << "step " << step << " action " << action;
        ASSERT_TRUE(ZGroupCountsHold(*second)) << "step " << step << " action " << action;
    }
    // Guards against a run that kills nearly everything and so checks almost empty worlds.
    EXPECT_GT(live.size(), 10u);
}

}  // namespace
}  // namespace orv::scene::test
