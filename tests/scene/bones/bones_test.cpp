// Bones and listeners: creation with and without a parent, in a viewport's 2D world, their
// destruction through KillEnt and KillAllBones, a new bone's empty surface list, the bone's
// transform hook, and the listener's channel gains.
#include <vector>

#include "scene/bones/bone_kinds.h"
#include "scene/bones/bone_ports.h"
#include "scene/bones/bone_record.h"
#include "scene/bones/listener_record.h"
#include "tests/scene/view/view_fixture.h"

namespace orv::scene::test {
namespace {

// The view steps plus the bone and listener destroys, as the runtime assembles them.
class BoneSceneHooks : public ViewSceneSubsystems {
 public:
    // The || stops at the first step that returns true, so the bone step sees only entities the
    // view step did not handle, and none is destroyed twice.
    bool DestroyKindEntity(EntityRecord& entity) override {
        return ViewSceneSubsystems::DestroyKindEntity(entity) || DestroyBoneKindEntity(entity);
    }
};

// Runs every test of this file with hooks that can also destroy bones and listeners, which KillEnt
// and KillAllBones depend on here.
class BonesTest : public ViewTest {
 protected:
    // The base SetUp runs first, so that hooks registered there cannot replace the ones installed
    // here.
    void SetUp() override {
        ViewTest::SetUp();
        SetSceneSubsystems(&boneHooks);
    }
    // A member rather than a local of SetUp, because its address is handed over and has to stay
    // valid through the test body and TearDown.
    BoneSceneHooks boneHooks;
};

// Walks the listener list by its next links; an empty list gives 0. It takes no arguments and
// returns the same type as BoneCount, so the 2D test can hold either one in its count pointer.
std::uint32_t ListenerCount() {
    std::uint32_t n = 0;
    for (auto* l = Listeners().first; l != nullptr; l = l->next) ++n;
    return n;
}

TEST_F(BonesTest, BonesAndListenersAreVisibleEntitiesOfTheirKindAndKeepTheirParentsGlobalPlace) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    cmd.PositionEnt(pivot, 4, 5, 6, 1);
    // The lambdas in the table capture nothing and so convert to plain function pointers; the
    // command cells are passed in instead.
    struct Case {
        const char* name;
        std::uintptr_t (*make)(client::CommandCells&, std::uintptr_t parent);
        std::int32_t kind;
    };
    const Case cases[] = {
        {"bone", [](client::CommandCells& c, std::uintptr_t p) { return c.MakeBone(p); }, kKindBone},
        {"listener", [](client::CommandCells& c, std::uintptr_t p) { return c.MakeListener(p); }, kKindListener},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uintptr_t top = c.make(cmd, 0);
        const std::uintptr_t child = c.make(cmd, pivot);
        ASSERT_NE(top, 0u);
        ASSERT_NE(child, 0u);
        for (std::uintptr_t e : {top, child}) {
            EXPECT_EQ(cmd.GetEntKind(e), c.kind);
            EXPECT_EQ(cmd.GetEntVisible(e), 1);
            EXPECT_EQ(cmd.GetEntWorld(e), H(world));
        }
        EXPECT_EQ(cmd.GetEntParent(top), 0u);
        EXPECT_EQ(cmd.GetEntParent(child), pivot);
        // The last argument picks the space: 1 reads the global x, 0 the x relative to the parent.
        // With the pivot at x = 4, a child that stays at global 0 needs a local x of 0 - 4 = -4.
        EXPECT_FLOAT_EQ(cmd.GetEntPosX(child, 1), 0.0f) << "made at the world origin, kept there under the parent";
        EXPECT_FLOAT_EQ(cmd.GetEntPosX(child, 0), -4.0f);
    }
    // Each case made two entities of its kind, one at the top and one under the pivot. Killing the
    // pivot therefore takes one of each and leaves the two top-level ones.
    EXPECT_EQ(BoneCount(), 2u);
    EXPECT_EQ(ListenerCount(), 2u);
    cmd.KillEnt(pivot);
    EXPECT_EQ(BoneCount(), 1u) << "a parent takes its child bone with it";
    EXPECT_EQ(ListenerCount(), 1u);
}

// With dxWindows off, a creator answers handle 0 and must also leave its list empty, so the counts
// are checked as well as the handles.
TEST_F(BonesTest, NothingIsMadeWithoutADxWindow) {
    engine.dxWindows = false;
    EXPECT_EQ(cmd.MakeBone(0), 0u);
    EXPECT_EQ(cmd.MakeListener(0), 0u);
    EXPECT_EQ(BoneCount(), 0u);
    EXPECT_EQ(ListenerCount(), 0u);
}

// Covers a list that shrinks by more than one entry per kill: the first bone takes its child bone
// and its child listener along, so the walk may not hold on to an entry that has just gone.
TEST_F(BonesTest, KillAllBonesTakesEveryBoneAndLeavesListeners) {
    const std::uintptr_t first = cmd.MakeBone(0);
    cmd.MakeBone(first);  // a child bone goes with its parent, before the list reaches it
    cmd.MakeBone(0);
    const std::uintptr_t listener = cmd.MakeListener(first);
    ASSERT_EQ(BoneCount(), 3u);
    cmd.KillAllBones();
    EXPECT_EQ(BoneCount(), 0u);
    EXPECT_EQ(ListenerCount(), 0u) << "the listener was the first bone's child";
    // The second round has a listener with no bone above it, which must survive. Only the first
    // round's listener went, and that was through its parent.
    const std::uintptr_t kept = cmd.MakeListener(0);
    cmd.MakeBone(0);
    cmd.KillAllBones();
    EXPECT_EQ(ListenerCount(), 1u);
    EXPECT_EQ(cmd.GetEntKind(kept), kKindListener);
    (void)listener;
}

TEST_F(BonesTest, ANewBoneHasNoSurfaces) {
    const std::uintptr_t bone = cmd.MakeBone(0);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(bone), 0);
    // The count is 0, so index 0 is already past the end; 1 and -1 cover further out and below the
    // range. Each has to answer 0.
    for (std::int32_t index : {0, 1, -1}) EXPECT_EQ(cmd.GetBoneSurface(bone, index), 0u) << index;
}

// The bone's transform hook: a position, rotation or scale change marks each surface bound to the
// bone for re-skinning once; a listener, a bone kind without the hook, marks nothing.
TEST_F(BonesTest, EveryTransformChangeOfABoneMarksItsBoundSurfaces) {
    // Static because the hook below captures nothing and so cannot reach a local of the test. It
    // outlives one run, which is why each case clears it before its change.
    static std::vector<const void*> marked;
    BonePorts ports;
    ports.markSurfaceForReskin = [](geometry::SurfaceRecord& surface) { marked.push_back(&surface); };
    SetBonePorts(ports);
    const std::uintptr_t bone = cmd.MakeBone(0);
    const std::uintptr_t listener = cmd.MakeListener(0);
    int surface = 0;  // stands in for the surface, whose address is all the hook passes on
    ListNode<geometry::SurfaceRecord> link;
    link.owner = reinterpret_cast<geometry::SurfaceRecord*>(&surface);
    // Binds the surface to the bone only. The listener gets no surface, and its changes below must
    // leave the vector as it was.
    AddBoundSurface(static_cast<BoneRecord&>(E(bone)), link);
    struct Case {
        const char* name;
        void (*change)(client::CommandCells&, std::uintptr_t);
    };
    const Case cases[] = {
        {"position", [](client::CommandCells& c, std::uintptr_t e) { c.PositionEnt(e, 1, 2, 3, 1); }},
        {"rotation", [](client::CommandCells& c, std::uintptr_t e) { c.RotateEnt(e, 10, 20, 30, 1); }},
        {"scale", [](client::CommandCells& c, std::uintptr_t e) { c.ScaleEnt(e, 2, 2, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marked.clear();
        c.change(cmd, bone);
        // Exactly one mark per change. The assertion is fatal because the next line reads
        // marked[0], which does not exist in an empty vector.
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], static_cast<const void*>(&surface));
        // The vector is not cleared in between, so a size still at 1 means the listener's change
        // added nothing to the bone's mark.
        c.change(cmd, listener);
        EXPECT_EQ(marked.size(), 1u);
    }
    // The link and the surface are locals of this test, so they are unbound while they still exist
    // and before the bone is destroyed.
    RemoveBoundSurface(static_cast<BoneRecord&>(E(bone)), link);
    // Default ports replace the hook, so that later tests do not go on adding to this test's
    // vector.
    SetBonePorts(BonePorts{});
}

// Runs both 2D creators through the same steps: no viewport at all, viewport 0, a named viewport,
// and a viewport whose 2D world has been taken away.
TEST_F(BonesTest, TwoDCreatorsUseTheViewportsTwoDWorldAndMakeNothingWithoutOne) {
    struct Case {
        const char* name;
        std::uintptr_t (*make)(client::CommandCells&, std::uintptr_t viewport);
        std::uint32_t (*count)();
    };
    const Case cases[] = {
        {"bone", [](client::CommandCells& c, std::uintptr_t v) { return c.MakeBone2D(v); }, BoneCount},
        {"listener", [](client::CommandCells& c, std::uintptr_t v) { return c.MakeListener2D(v); }, ListenerCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the viewports the previous case left, otherwise the second case would not start
        // from the state without any viewport.
        KillAllViewports();
        EXPECT_EQ(c.make(cmd, 0), 0u) << "no viewport at all";
        EXPECT_EQ(c.count(), 0u);
        const std::uintptr_t first = cmd.MakeViewport(0, 0, 10, 10, 0);
        const std::uintptr_t second = cmd.MakeViewport(0, 0, 20, 20, 0);
        // Handle 0 stands for the viewport made first, so its expected world is that of first,
        // while second must give its own.
        for (std::uintptr_t viewport : {std::uintptr_t{0}, second}) {
            const std::uintptr_t made = c.make(cmd, viewport);
            ASSERT_NE(made, 0u) << viewport;
            const std::uintptr_t expected = cmd.GetViewportWorld(viewport == 0 ? first : viewport);
            EXPECT_EQ(cmd.GetEntWorld(made), expected) << "not the current world " << H(world);
            EXPECT_EQ(cmd.GetEntParent(made), 0u);
            EXPECT_EQ(cmd.GetEntVisible(made), 1);
            // Killed in each round, so that the count of 0 at the end of the case speaks only for
            // the refused creation.
            cmd.KillEnt(made);
        }
        // Only second loses its world; first still has one. An answer of 0 therefore also shows
        // that the creator does not fall back to the first viewport.
        cmd.SetViewportWorld(second, 0);
        EXPECT_EQ(c.make(cmd, second), 0u) << "no 2D world";
        EXPECT_EQ(c.count(), 0u) << "nothing is made for a viewport without a 2D world";
    }
}

// A new listener starts with a gain of 1 on both channels. Channel 0 writes both, 1 the left and 2
// the right.
TEST_F(BonesTest, ListenerGainsFollowTheirChannels) {
    const std::uintptr_t listener = cmd.MakeListener(0);
    EXPECT_EQ(cmd.GetListenerVolume(listener, 1), 1.0f);
    EXPECT_EQ(cmd.GetListenerVolume(listener, 2), 1.0f);
    struct Case {
        float volume;
        std::int32_t channel;
        float left, right;  // the gains afterwards
    };
    // Applied in order, each on the gains the previous one left.
    const Case cases[] = {
        {-2.0f, 0, 0.0f, 0.0f},  // below 0 becomes 0, on both channels
        {0.5f, 2, 0.0f, 0.5f},   {0.75f, 1, 0.75f, 0.5f}, {9.0f, 3, 0.75f, 0.5f},  // other channels change nothing
        {9.0f, -1, 0.75f, 0.5f},                                                   // (unsigned, above 2)
        {2.5f, 0, 2.5f, 2.5f},                                                     // no upper limit
    };
    // The order of the rows matters. After -2 has set both gains to 0, 0.5 on channel 2 gives 0
    // and 0.5, then 0.75 on channel 1 gives 0.75 and 0.5, which the two rows with unknown channels
    // must leave standing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " on channel " << c.channel);
        cmd.SetListenerVolume(listener, c.volume, c.channel);
        EXPECT_EQ(cmd.GetListenerVolume(listener, 0), c.left) << "channel 0 reads the left gain";
        EXPECT_EQ(cmd.GetListenerVolume(listener, 1), c.left);
        EXPECT_EQ(cmd.GetListenerVolume(listener, 2), c.right);
        // Reading an unknown channel gives 0 whatever the gains are, for example in the last row,
        // where both are 2.5.
        EXPECT_EQ(cmd.GetListenerVolume(listener, 3), 0.0f);
        EXPECT_EQ(cmd.GetListenerVolume(listener, -1), 0.0f);
    }
}

TEST_F(BonesTest, TheCommandsCheckTheirHandlesKind) {
    const std::uintptr_t bone = cmd.MakeBone(0);
    const std::uintptr_t listener = cmd.MakeListener(0);
    // A quiet probe answers 0 for a handle of another kind and leaves the record alone.
    EXPECT_EQ(cmd.GetListenerVolume(bone, 1), 0.0f);
    // This write is aimed at a bone. The last check, that the listener still reads its initial 1,
    // shows that the write did not land there either.
    cmd.SetListenerVolume(bone, 0.5f, 0);
    EXPECT_EQ(cmd.GetBoneSurfaceCount(listener), 0);
    EXPECT_EQ(cmd.GetListenerVolume(listener, 1), 1.0f);
}

}  // namespace
}  // namespace orv::scene::test
