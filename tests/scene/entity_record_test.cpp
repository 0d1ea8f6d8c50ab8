// Making and destroying entities: defaults, the handle tags of a kind, subtrees and worlds.
#include <vector>

#include "host/binding/live_records.h"
#include "scene/graph/scene_graph.h"
#include "scene/scene_state.h"
#include "scene/transforms/transforms.h"
#include "tests/scene/scene_fixture.h"
#include "tests/scene/scene_invariants.h"

namespace orv::scene::test {
namespace {

using host::HandleType;
using host::IsLiveRecord;

using EntityRecordTest = SceneTest;

TEST_F(EntityRecordTest, MakePivotWithoutADxWindowGivesZero) {
    engine.dxWindows = false;
    EXPECT_EQ(cmd.MakePivot(0), 0u);
    // The refused call must leave nothing linked into the world either.
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 0);
}

TEST_F(EntityRecordTest, ANewPivotIsVisibleAtTheTopLevelOfTheCurrentWorldInTheCurrentZGroup) {
    // Set before MakePivot, because the pivot takes the group that is current when it is made.
    cmd.SetCurrentZGroup(7);
    const std::uintptr_t pivot = cmd.MakePivot(0);
    ASSERT_NE(pivot, 0u);
    EXPECT_EQ(cmd.GetEntWorld(pivot), H(world));
    EXPECT_EQ(cmd.GetEntParent(pivot), 0u);
    EXPECT_EQ(cmd.GetWorldEnt(H(world), 0), pivot);
    EXPECT_EQ(cmd.GetEntZGroup(pivot), 7);
    EXPECT_EQ(cmd.GetEntVisible(pivot), 1);
    EXPECT_EQ(cmd.GetEntScaleX(pivot), 1.0f);
    EXPECT_EQ(cmd.GetEntUsesTime(pivot), 1);
    const EntityRecord& e = E(pivot);
    EXPECT_EQ(e.kind, kKindPivot);
    EXPECT_STREQ(EntityKindWord(e.kind), "Pivot");
    EXPECT_EQ(e.orbitAxis.y, 1.0f);
    EXPECT_EQ(e.body.maxSlope, 45.0f);
    // A stamp one behind the current frame can never equal it, even at frame 0, where the unsigned
    // subtraction wraps.
    EXPECT_EQ(e.drawnStamp, Scene().renderFrameNumber - 1) << "not rendered yet";
    // The entity check reads the type tag; the kind check reads the kind tag, 8 for a pivot.
    EXPECT_TRUE(IsLiveRecord(pivot, HandleType::Entity));
    EXPECT_TRUE(IsLiveRecord(pivot, HandleType::Pivot));
    EXPECT_FALSE(IsLiveRecord(pivot, HandleType::Mesh));
    EXPECT_TRUE(ZGroupCountsHold(*world));
}

TEST_F(EntityRecordTest, APivotMadeUnderAMovedAndTurnedParentStaysAtTheWorldOrigin) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    cmd.PositionEnt(parent, 3, -4, 5, 0);
    cmd.RotateEnt(parent, 20, 30, 40, 0);
    cmd.ScaleEnt(parent, 2, 2, 2);
    const std::uintptr_t child = cmd.MakePivot(parent);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(cmd.GetEntParent(child), parent);
    // Global 1 reads world space. The parent sits at (3, -4, 5), turned and scaled by 2, so the
    // child reads zero here only if its local transform undoes the parent's; a zeroed local
    // position would put it at the parent's position instead.
    EXPECT_NEAR(cmd.GetEntPosX(child, 1), 0.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetEntPosY(child, 1), 0.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetEntPosZ(child, 1), 0.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetEntRotX(child, 1), 0.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetEntRotY(child, 1), 0.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetEntRotZ(child, 1), 0.0f, 1e-3f);
}

TEST_F(EntityRecordTest, KillEntDestroysTheSubtreeAndEveryHandleOfItFailsItsChecksQuietly) {
    // root holds child and sibling, child holds grandchild, and other stands apart to show that
    // the kill stops at the subtree.
    const std::uintptr_t root = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(root);
    const std::uintptr_t grandchild = cmd.MakePivot(child);
    const std::uintptr_t sibling = cmd.MakePivot(root);
    const std::uintptr_t other = cmd.MakePivot(0);
    cmd.KillEnt(root);
    // Children first, in link order, each with its own children before it.
    EXPECT_EQ(hooks.tornDown, (std::vector<std::uintptr_t>{grandchild, child, sibling, root}));
    for (std::uintptr_t gone : {root, child, grandchild, sibling}) {
        EXPECT_FALSE(IsLiveRecord(gone, HandleType::Entity));
        EXPECT_FALSE(IsLiveRecord(gone, HandleType::Pivot));
    }
    EXPECT_TRUE(IsLiveRecord(other, HandleType::Entity));
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 1);
    EXPECT_TRUE(ZGroupCountsHold(*world));

    // The validating entries refuse the stale handles before anything is read.
    const std::uint64_t misses = host::LiveRecordMisses();
    cmd.KillEnt(child);
    cmd.PositionEnt(grandchild, 1, 2, 3, 0);
    // Here the entity is live and only the parent is stale, so the parent handle needs its own
    // check.
    cmd.SetEntParent(other, sibling, 1);
    EXPECT_EQ(cmd.GetEntChildCount(root), 0);
    EXPECT_EQ(cmd.GetEntPosX(child, 1), 0.0f);
    EXPECT_GE(host::LiveRecordMisses(), misses + 5);
    EXPECT_EQ(cmd.GetEntParent(other), 0u) << "a stale parent changes nothing";
}

TEST_F(EntityRecordTest, KillAllEntsEmptiesOnlyTheGivenWorldAndNullMeansTheCurrentWorld) {
    WorldRecord* second = InitWorld();
    ASSERT_NE(second, nullptr);
    const std::uintptr_t a = cmd.MakePivot(0);
    cmd.MakePivot(a);
    cmd.MakePivot(0);
    // MakePivot links into the current world, so b needs second to be current; switching back
    // afterwards makes the 0 passed to KillAllEnts mean the fixture's world.
    cmd.SetCurrentWorld(H(second));
    const std::uintptr_t b = cmd.MakePivot(0);
    cmd.SetCurrentWorld(H(world));
    cmd.KillAllEnts(0);
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 0);
    EXPECT_EQ(cmd.GetWorldEntCount(H(second)), 1);
    EXPECT_TRUE(IsLiveRecord(b, HandleType::Entity));
    // Named outright while the other world is still current, so the argument and not the current
    // world decides.
    cmd.KillAllEnts(H(second));
    EXPECT_EQ(cmd.GetWorldEntCount(H(second)), 0);
    EXPECT_TRUE(ZGroupCountsHold(*world));
    EXPECT_TRUE(ZGroupCountsHold(*second));
}

TEST_F(EntityRecordTest, AnEntityOfAnotherKindCarriesItsOwnKindTagAndDiesWithTheBaseTeardown) {
    const std::uintptr_t mesh = MakeKind(kKindMesh, HandleType::Mesh);
    ASSERT_NE(mesh, 0u);
    EXPECT_TRUE(IsLiveRecord(mesh, HandleType::Entity));
    EXPECT_TRUE(IsLiveRecord(mesh, HandleType::Mesh));
    EXPECT_FALSE(IsLiveRecord(mesh, HandleType::Pivot));
    const std::uintptr_t child = cmd.MakePivot(mesh);
    cmd.KillEnt(mesh);
    EXPECT_FALSE(IsLiveRecord(mesh, HandleType::Mesh));
    EXPECT_FALSE(IsLiveRecord(child, HandleType::Entity));
}

// The light subsystem's part of a world's default light, played by a light-kind entity.
class LightHooks : public RecordingSceneHooks {
 public:
    // The SetLightWorld calls in order, each as the light and the world it was given.
    std::vector<std::pair<EntityRecord*, WorldRecord*>> links;
    EntityRecord* CreateDefaultLight() override {
        // The entity starts in the current world, so InitWorld has to move it to the new one.
        return reinterpret_cast<EntityRecord*>(MakeKind(kKindLight, HandleType::Light));
    }
    // Only notes the call: the change of world seen through GetEntWorld is made by the scene code,
    // not by this hook.
    void SetLightWorld(EntityRecord& light, WorldRecord* w) override { links.emplace_back(&light, w); }
};

TEST_F(EntityRecordTest, ANewWorldGetsItsDefaultLightTurnedIntoTheMiddleZGroupOfThatWorld) {
    LightHooks lights;
    // Must be installed before InitWorld, which asks the hooks for the light.
    SetSceneSubsystems(&lights);
    // A light left in the group that was current when it was made would read -20, so the 0 below
    // shows that its group is set explicitly.
    cmd.SetCurrentZGroup(-20);
    WorldRecord* lit = InitWorld();
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(lit->defaultLight, nullptr);
    const std::uintptr_t light = H(lit->defaultLight);
    EXPECT_EQ(cmd.GetWorldEntCount(H(lit)), 1);
    EXPECT_EQ(cmd.GetEntWorld(light), H(lit)) << "made in the current world, moved to the new one";
    EXPECT_EQ(cmd.GetWorldEntCount(H(world)), 0);
    EXPECT_EQ(cmd.GetEntZGroup(light), 0);
    EXPECT_NEAR(cmd.GetEntRotX(light, 0), 45.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetEntRotY(light, 0), -25.0f, 1e-3f);
    EXPECT_EQ(E(light).previousRotation.pitch, E(light).rotation.pitch) << "reset: nothing to interpolate";
    ASSERT_EQ(lights.links.size(), 1u);
    EXPECT_EQ(lights.links[0].second, lit);
    EXPECT_TRUE(ZGroupCountsHold(*lit));

    // The program may kill the default light; the world forgets it instead of destroying it twice.
    cmd.KillAllEnts(H(lit));
    EXPECT_EQ(lit->defaultLight, nullptr);
    // The light is already gone, so KillWorld runs with a null defaultLight; the one world counted
    // afterwards is the fixture's.
    cmd.KillWorld(H(lit));
    EXPECT_EQ(cmd.GetWorldCount(), 1);
    // Puts the fixture's hooks back while lights, a local whose address was handed to the scene,
    // is still alive.
    SetSceneSubsystems(&hooks);
}

}  // namespace
}  // namespace orv::scene::test
