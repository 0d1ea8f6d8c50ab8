// An entity's tracks and playback state: linking, selecting, removing, copying and killing
// tracks, pause and stop over a subtree, auto-pause by what the renderer draws, ignore mode, and
// the spread of every operation over the instances of a shared mesh.
#include <vector>

#include "base/handles.h"
#include "host/binding/live_records.h"
#include "tests/scene/playback/playback_fixture.h"

namespace orv::scene::test {
namespace {

// Each linked track appears in two lists, the entity's tracks and the track's entities, so the
// test reads both sides after linking.
TEST_F(PlaybackTest, TracksAreLinkedOnceAndSelectedByIndex) {
    const std::uintptr_t pivot = cmd.MakePivot(0);
    EXPECT_EQ(cmd.GetEntTrackCount(pivot), 0);
    EXPECT_EQ(cmd.GetEntCurrentTrack(pivot), 0);
    EXPECT_EQ(cmd.GetEntTrack(pivot, 0), 0u);
    EXPECT_FLOAT_EQ(cmd.GetEntAnimFrame(pivot), 0.0f);
    cmd.SetEntCurrentTrack(pivot, 1, 0, 0);
    cmd.SetEntAnimFrame(pivot, 3, 0, 0);
    EXPECT_FLOAT_EQ(cmd.GetEntAnimFrame(pivot), 0.0f) << "commands without a track change nothing";

    const std::uintptr_t tracks[] = {TrackWithKeys(10, {0}), TrackWithKeys(10, {0}), TrackWithKeys(10, {0})};
    for (std::uintptr_t t : tracks) cmd.AddEntTrack(pivot, t, 0);
    // Neither a second link of tracks[0] nor the handle 0 adds an entry, so the count stays at 3
    // and tracks[0] still lists the pivot once.
    cmd.AddEntTrack(pivot, tracks[0], 0);
    cmd.AddEntTrack(pivot, 0, 0);
    EXPECT_EQ(cmd.GetEntTrackCount(pivot), 3);
    EXPECT_EQ(cmd.GetAnimTrackEntCount(tracks[0]), 1);
    EXPECT_EQ(cmd.GetAnimTrackEnt(tracks[0], 0), pivot);
    EXPECT_EQ(cmd.GetAnimTrackEnt(tracks[0], 1), 0u);
    EXPECT_EQ(cmd.GetEntTrack(pivot, 1), tracks[1]);
    EXPECT_EQ(cmd.GetEntTrack(pivot, 3), 0u);
    EXPECT_EQ(E(pivot).currentTrack, orv::FromHandle<AnimTrack>(tracks[0])) << "the first track becomes current";

    struct Case {
        std::int32_t index;
        std::int32_t current;
    };
    // An index outside 0 to 2 selects track 0 instead of leaving the selection alone. The rows
    // before 7 and -1 select tracks 1 and 2, so the fall back to 0 shows as a change.
    for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{7, 0}, Case{2, 2}, Case{-1, 0}}) {
        cmd.SetEntCurrentTrack(pivot, c.index, 0, 0);
        EXPECT_EQ(cmd.GetEntCurrentTrack(pivot), c.current) << "index " << c.index;
    }
}

// Removing the current track moves the entity to the next track, or the previous one when it was
// the last, at frame 0; a playing entity keeps playing.
TEST_F(PlaybackTest, RemovingTheCurrentTrackSelectsItsNeighbour) {
    struct Case {
        std::int32_t current;
        std::int32_t removed;
        bool byIndex;
        std::int32_t nowCurrent;  // index among the original three
    };
    // The rows remove the middle track (the next one, 2, takes over), the last (the previous one,
    // 1), the first (the next one, 1) and finally a track that is not current, which must leave
    // the selection and the frame alone.
    for (const Case& c : {Case{1, 1, true, 2}, Case{2, 2, false, 1}, Case{0, 0, true, 1}, Case{0, 2, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " removed " << c.removed);
        std::vector<std::uintptr_t> tracks;
        // Track k puts x at k + 1 times the frame, so the position after a tick tells which track
        // moves the entity.
        for (int k = 0; k < 3; ++k) tracks.push_back(TrackWithKeys(10, {0, 10}, static_cast<float>(k + 1)));
        const std::uintptr_t pivot = Player(tracks[0]);
        for (int k = 1; k < 3; ++k) cmd.AddEntTrack(pivot, tracks[static_cast<std::size_t>(k)], 0);
        cmd.SetEntCurrentTrack(pivot, c.current, 0, 0);
        // Four ticks bring the entity to frame 4, so a restart at frame 0 can be told from
        // playback that simply went on.
        Ticks(4);
        if (c.byIndex)
            cmd.RemoveEntTrackInd(pivot, c.removed, 0);
        else
            cmd.RemoveEntTrack(pivot, tracks[static_cast<std::size_t>(c.removed)], 0);
        EXPECT_EQ(cmd.GetEntTrackCount(pivot), 2);
        EXPECT_EQ(cmd.GetAnimTrackEntCount(tracks[static_cast<std::size_t>(c.removed)]), 0);
        EXPECT_EQ(E(pivot).currentTrack, orv::FromHandle<AnimTrack>(tracks[static_cast<std::size_t>(c.nowCurrent)]));
        const bool moved = c.current == c.removed;
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), moved ? 0.0f : 4.0f, 1e-4f);
        EXPECT_EQ(cmd.IsEntAnimPlaying(pivot), 1);
        EXPECT_TRUE(Listed(pivot));
        Ticks(1);
        // One more tick gives frame 1 on a newly selected track and frame 5 on a kept one. With
        // track 1 removed, track 2 takes over and x is 1 * 3 = 3; in the last row track 0 goes on
        // and x is 5 * 1 = 5.
        EXPECT_NEAR(X(pivot), (moved ? 1.0f : 5.0f) * static_cast<float>(c.nowCurrent + 1), 1e-4f);
        cmd.KillEnt(pivot);
    }
}

TEST_F(PlaybackTest, KillingATrackOrAnEntityUndoesTheirLinks) {
    const std::uintptr_t own = TrackWithKeys(10, {0, 10});
    const std::uintptr_t shared = TrackWithKeys(10, {0, 10});
    const std::uintptr_t a = Player(own);
    cmd.AddEntTrack(a, shared, 0);
    const std::uintptr_t b = Player(shared);
    Ticks(2);
    // The killed track is the one a is playing, so a has to change over to shared and stay in the
    // lists.
    cmd.KillAnimTrack(own);
    EXPECT_EQ(cmd.GetEntTrackCount(a), 1);
    EXPECT_EQ(cmd.GetEntTrack(a, 0), shared) << "the entity moved to its remaining track";
    EXPECT_TRUE(Listed(a));
    // Both a and b hold shared here, which is why it outlives the end of b below.
    EXPECT_EQ(cmd.GetAnimTrackEntCount(shared), 2);
    // An entity's end lets go of its tracks; a track that no entity holds any more goes with it.
    const std::uintptr_t orphan = TrackWithKeys(5, {0});
    // Only b holds this track, so killing b leaves it without a holder and it is freed with the
    // entity.
    cmd.AddEntTrack(b, orphan, 0);
    cmd.KillEnt(b);
    EXPECT_FALSE(host::IsLiveRecord(orphan, host::HandleType::AnimTrack));
    EXPECT_TRUE(host::IsLiveRecord(shared, host::HandleType::AnimTrack));
    EXPECT_EQ(cmd.GetAnimTrackEntCount(shared), 1);
    EXPECT_EQ(cmd.GetAnimTrackEnt(shared, 0), a);
    // A track left without entities by a removal stays.
    cmd.RemoveEntTrack(a, shared, 0);
    EXPECT_TRUE(host::IsLiveRecord(shared, host::HandleType::AnimTrack));
    // Without its last track the entity has nothing to step and leaves the lists.
    EXPECT_FALSE(Listed(a));
    // No expectation follows: the tick only has to complete with an entity that has lost its last
    // track.
    Ticks(1);
}

TEST_F(PlaybackTest, CopiesOfARangeJoinTheEntitysTracks) {
    const std::uintptr_t pivot = Player(TrackWithKeys(20, {0, 4, 8, 20}));
    const std::uintptr_t child = cmd.MakePivot(pivot);
    // The range 4 to 9 takes in the keys at 4 and 8 and leaves out 0 and 20. The last argument
    // extends the copy to the child, which has no track at index 0.
    EXPECT_EQ(cmd.CopyEntTrackInd(pivot, 0, 4, 9, 1), 2);
    const std::uintptr_t copy = cmd.GetEntTrack(pivot, 1);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(cmd.GetAnimTrackLength(copy), 6);
    EXPECT_EQ(cmd.GetKeyFrameCount(copy), 2);
    // Keys move back by the start of the range: the source key at 8 lands at 8 - 4 = 4 and keeps
    // its x of 8.
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(copy, 4), 8.0f);
    EXPECT_EQ(cmd.GetEntTrackCount(child), 0) << "a child without the index copies nothing";
    // There is no track at index 5, so nothing is added; the result is still 2, the number of
    // tracks the pivot already holds.
    EXPECT_EQ(cmd.CopyEntTrackInd(pivot, 5, 0, 3, 0), 2);
    EXPECT_EQ(cmd.GetEntCurrentTrack(pivot), 0);
}

TEST_F(PlaybackTest, PauseAndStopReachTheSubtreeAndPlayResumesWhereItWas) {
    const std::uintptr_t parent = cmd.MakePivot(0);
    const std::uintptr_t child = cmd.MakePivot(parent);
    cmd.AddEntTrack(parent, TrackWithKeys(10, {0, 10}), 0);
    // The child's x is twice its frame, so its frame and its position are checked by different
    // numbers.
    cmd.AddEntTrack(child, TrackWithKeys(10, {0, 10}, 2.0f), 0);
    cmd.SetEntAnimPlayMode(parent, 1, 1);
    cmd.PlayEntAnim(parent, 1);
    EXPECT_EQ(cmd.IsEntAnimPlaying(child), 1);
    EXPECT_EQ(cmd.GetEntAnimPlayMode(child), 1);
    Ticks(2);
    cmd.PauseEntAnim(parent, 1);
    EXPECT_EQ(cmd.IsEntAnimPaused(child), 1);
    EXPECT_EQ(cmd.IsEntAnimPlaying(child), 0);
    // Three ticks pass while paused, and the child keeps frame 2 and x = 2 * 2 = 4. Playing again
    // then goes on to frame 3 and x = 6 rather than starting over.
    Ticks(3);
    EXPECT_NEAR(cmd.GetEntAnimFrame(child), 2.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetEntPosX(child, 0), 4.0f, 1e-4f);
    cmd.PlayEntAnim(parent, 1);
    Ticks(1);
    EXPECT_NEAR(cmd.GetEntAnimFrame(child), 3.0f, 1e-4f);
    EXPECT_NEAR(cmd.GetEntPosX(child, 0), 6.0f, 1e-4f);
    // The last argument of 0 confines the stop to the child, which returns to its frame-0 pose
    // while the parent plays on.
    cmd.StopEntAnim(child, 0);
    EXPECT_EQ(cmd.IsEntAnimPlaying(child), 0);
    EXPECT_EQ(cmd.IsEntAnimPaused(child), 0);
    EXPECT_NEAR(cmd.GetEntPosX(child, 0), 0.0f, 1e-4f);
    EXPECT_EQ(cmd.IsEntAnimPlaying(parent), 1);
    // A negative tween count reads back as 0 on the child, reached here through the subtree
    // argument. The next call leaves that argument at 0, so only the parent takes the 6.
    cmd.SetEntAnimTweenFrames(parent, -3, 1);
    EXPECT_EQ(cmd.GetEntAnimTweenFrames(child), 0);
    cmd.SetEntAnimTweenFrames(parent, 6, 0);
    EXPECT_EQ(cmd.GetEntAnimTweenFrames(parent), 6);
    EXPECT_EQ(cmd.GetEntAnimTweenFrames(child), 0);
}

// With auto-pause an entity advances only while the renderer draws it (or a descendant of it);
// hidden it stops where it is, drawn again it goes on from there.
TEST_F(PlaybackTest, AutoPauseFollowsWhatTheRendererDraws) {
    const std::uintptr_t pivot = Player(TrackWithKeys(100, {0, 100}));
    const std::uintptr_t child = cmd.MakePivot(pivot);
    cmd.SetEntAnimAutoPause(pivot, 1, 0);
    EXPECT_EQ(cmd.GetEntAnimAutoPause(pivot), 1);
    struct Step {
        bool drawn;           // in the frame before the tick
        std::uintptr_t mark;  // what the renderer drew
        float frame;          // after the tick
        bool listed;
    };
    // A drawn frame lets the tick advance by one, so the frame goes 1, 1, 1, 2, 3, 3. The fifth
    // row draws only the child, and that is enough to keep the parent moving.
    for (const Step& s : {Step{true, pivot, 1, true}, Step{false, 0, 1, false}, Step{false, 0, 1, false},
                          Step{true, pivot, 2, true}, Step{true, child, 3, true}, Step{false, 0, 3, false}}) {
        if (s.drawn)
            DrawFrame({s.mark});
        else
            DrawFrame();
        Ticks(1);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), s.frame, 1e-4f);
        EXPECT_EQ(Listed(pivot), s.listed);
        // The flag and the lists must agree: an auto-paused entity is out of the lists, and a
        // listed one has the flag clear.
        EXPECT_EQ((E(pivot).flags & kEntAnimAutoPaused) != 0, !s.listed);
    }
    EXPECT_EQ(cmd.IsEntAnimPlaying(pivot), 1) << "auto-paused is still playing";
    // Switching auto-pause off lists the entity again at once, without waiting for it to be drawn,
    // and the next tick goes from frame 3 to 4.
    cmd.SetEntAnimAutoPause(pivot, 0, 0);
    EXPECT_TRUE(Listed(pivot));
    Ticks(1);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 4.0f, 1e-4f);
}

// Ignoring, the track advances without moving the entity; ending the ignore blends the entity
// over the tween frames into the pose that many frames ahead, or snaps it to the present pose.
TEST_F(PlaybackTest, IgnoreModeAdvancesTheTrackAndEndsWithABlendOrASnap) {
    const std::uintptr_t pivot = Player(TrackWithKeys(100, {0, 100}));
    cmd.SetEntAnimTweenFrames(pivot, 4, 0);
    Ticks(2);
    cmd.SetEntAnimIgnore(pivot, 1, 0, 0);
    EXPECT_EQ(cmd.GetEntAnimIgnore(pivot), 1);
    // The track runs from frame 2 to 5 while the entity stays at x = 2, which is where the blend
    // below starts.
    Ticks(3);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 5.0f, 1e-4f);
    EXPECT_NEAR(X(pivot), 2.0f, 1e-4f);
    cmd.SetEntAnimIgnore(pivot, 0, 1, 0);
    EXPECT_EQ(cmd.GetEntAnimIgnore(pivot), 0);
    struct At {
        int ticks;
        float x;
        float frame;
    };
    // The blend aims at frame 5 + 4 = 9 and covers the distance from 2 to 9 in 4 ticks, 1.75 a
    // tick: 3.75 after the first and 9 after the fourth. The frame counts on meanwhile, so entity
    // and track meet at 9 and go on together to 10.
    for (const At& at : {At{1, 3.75f, 6}, At{3, 9, 9}, At{1, 10, 10}}) {
        Ticks(at.ticks);
        EXPECT_NEAR(X(pivot), at.x, 1e-4f);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), at.frame, 1e-4f);
    }
    cmd.SetEntAnimIgnore(pivot, 1, 0, 0);
    Ticks(2);
    EXPECT_NEAR(X(pivot), 10.0f, 1e-4f);
    cmd.SetEntAnimIgnore(pivot, 0, 0, 0);
    EXPECT_NEAR(X(pivot), 12.0f, 1e-4f) << "without tween the entity snaps to the track";
    // Ending the ignore without a blend leaves the stored tween count as it was.
    EXPECT_EQ(cmd.GetEntAnimTweenFrames(pivot), 4);
}

// Instances of one mesh's data, as the mesh code reports them, and the bones of its surfaces.
class FakeMeshes : public MeshInstanceWalk {
 public:
    // The order matters, since the front entry counts as the first instance. The list must not be
    // empty when the surface bones are asked for, because that step reads the front without a
    // check.
    std::vector<EntityRecord*> instances;
    std::vector<EntityRecord*> bones;
    // A mesh outside the list is its own first instance and, in the step below, has no others, so
    // it is treated as unshared.
    EntityRecord* FirstInstance(EntityRecord& mesh) override { return Has(mesh) ? instances.front() : &mesh; }
    void ForEachOtherInstance(EntityRecord& first, const std::function<void(EntityRecord&)>& visit) override {
        if (!Has(first)) return;
        // Starts at 1 because the front entry is the one FirstInstance returns; a caller that
        // handles it and then walks the others meets each instance once.
        for (std::size_t i = 1; i < instances.size(); ++i) visit(*instances[i]);
    }
    void ForEachSurfaceBone(EntityRecord& mesh, const std::function<void(EntityRecord&)>& visit) override {
        // Only the front instance reports bones, so a draw has to reach that one for the bones to
        // count as shown.
        if (&mesh == instances.front())
            for (EntityRecord* bone : bones) visit(*bone);
    }

 private:
    bool Has(const EntityRecord& mesh) const {
        for (const EntityRecord* e : instances)
            if (e == &mesh) return true;
        return false;
    }
};

TEST_F(PlaybackTest, OperationsOnOneInstanceOfASharedMeshReachEveryInstanceOnce) {
    FakeMeshes meshes;
    std::vector<std::uintptr_t> handles;
    for (int i = 0; i < 3; ++i) {
        handles.push_back(MakeKind(kKindMesh, host::HandleType::Mesh));
        meshes.instances.push_back(&E(handles.back()));
    }
    SetMeshInstanceWalk(&meshes);
    const std::uintptr_t track = TrackWithKeys(10, {0, 10});
    // Each round links, plays and sets the speed through three different instances. With from = 1
    // these are 1, 2 and 0, so every instance serves once as the entry for each operation.
    for (std::size_t from = 0; from < 3; ++from) {
        SCOPED_TRACE(testing::Message() << "through instance " << from);
        cmd.AddEntTrack(handles[from], track, 0);
        EXPECT_EQ(cmd.GetAnimTrackEntCount(track), 3);
        cmd.PlayEntAnim(handles[(from + 1) % 3], 0);
        cmd.SetEntAnimSpeed(handles[(from + 2) % 3], 2, 0);
        // At speed 2 a single tick puts all three at frame 2; an instance missed by the play or
        // the speed command would show another frame.
        Ticks(1);
        for (std::uintptr_t h : handles) {
            EXPECT_EQ(cmd.IsEntAnimPlaying(h), 1);
            EXPECT_NEAR(cmd.GetEntAnimFrame(h), 2.0f, 1e-4f);
        }
        // The round is undone through one instance as well, so the next one starts with no links,
        // stopped and at speed 1. The track stays alive without entities and is used again.
        cmd.RemoveEntTrack(handles[from], track, 0);
        EXPECT_EQ(cmd.GetAnimTrackEntCount(track), 0);
        cmd.StopEntAnim(handles[from], 0);
        cmd.SetEntAnimSpeed(handles[from], 1, 0);
    }
    // Drawing a mesh also shows the bones of its skinned surfaces.
    const std::uintptr_t bone = Player(track);
    meshes.bones.push_back(&E(bone));
    cmd.SetEntAnimAutoPause(bone, 1, 0);
    DrawFrame();
    Ticks(1);
    EXPECT_FALSE(Listed(bone));
    // Marks the first instance, the one whose bones the walk reports. The bone is listed again by
    // the drawing itself, before another tick runs.
    DrawFrame({handles[0]});
    EXPECT_TRUE(Listed(bone));
    EXPECT_EQ(E(bone).lastSeenRenderFrame, Scene().renderFrameNumber);
    meshes.bones.clear();
}

}  // namespace
}  // namespace orv::scene::test
