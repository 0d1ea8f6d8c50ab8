// Tracks as a whole: making them, their length and its changes, copies, the global speed, and
// their end.

#include <climits>
#include <vector>

#include "base/handles.h"
#include "host/binding/live_records.h"
#include "tests/scene/tracks/track_fixture.h"

namespace orv::test {
namespace {

std::vector<std::int32_t> KeyFrames(client::CommandCells& cmd, std::uintptr_t track) {
    std::vector<std::int32_t> frames;
    for (std::int32_t f = 0; f <= cmd.GetAnimTrackLength(track); ++f)
        if (cmd.IsKeyFrame(track, f)) frames.push_back(f);
    return frames;
}

TEST_F(TrackTest, ATrackNeedsADxWindowAndCoversFramesZeroToItsLength) {
    dx.exist = false;
    EXPECT_EQ(cmd.MakeAnimTrack(10), 0u);
    dx.exist = true;
    const std::uintptr_t track = cmd.MakeAnimTrack(100);
    ASSERT_NE(track, 0u);
    EXPECT_EQ(cmd.GetAnimTrackLength(track), 100);
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 0);
    EXPECT_EQ(cmd.GetFirstKeyFrame(track), -1);
    EXPECT_EQ(cmd.GetLastKeyFrame(track), -1);
    EXPECT_EQ(cmd.GetAnimTrackEntCount(track), 0);
    for (std::int32_t f : {0, 100, 101, -1}) cmd.MakeKeyFrame(track, f);
    EXPECT_EQ(KeyFrames(cmd, track), (std::vector<std::int32_t>{0, 100}));
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 2);
    EXPECT_EQ(cmd.IsKeyFrame(track, 101), 0);
    EXPECT_EQ(cmd.IsKeyFrame(track, -1), 0);
    const std::uintptr_t single = cmd.MakeAnimTrack(-5);
    ASSERT_NE(single, 0u);
    EXPECT_EQ(cmd.GetAnimTrackLength(single), 0);
}

// Frame counts whose slots no bank can hold fail instead of wrapping to a short track, and a
// length change that cannot be had leaves the track as it was.
TEST_F(TrackTest, FrameCountsBeyondWhatSlotsCanHoldAreRefused) {
    EXPECT_EQ(cmd.MakeAnimTrack(INT32_MAX), 0u);
    EXPECT_EQ(cmd.MakeAnimTrack(INT32_MAX / 4), 0u);
    const std::uintptr_t track = TrackWithKeys(20, {5, 20});
    cmd.SetAnimTrackLength(track, INT32_MAX);
    EXPECT_EQ(cmd.GetAnimTrackLength(track), 20);
    EXPECT_EQ(KeyFrames(cmd, track), (std::vector<std::int32_t>{5, 20}));
}

TEST_F(TrackTest, ShorteningKeepsAKeyAtTheNewLengthAndGrowingBackBringsNoOldKeys) {
    const std::uintptr_t track = TrackWithKeys(100, {30, 50, 80, 100});
    cmd.SetAnimTrackLength(track, 50);
    EXPECT_EQ(cmd.GetAnimTrackLength(track), 50);
    EXPECT_EQ(KeyFrames(cmd, track), (std::vector<std::int32_t>{30, 50}));
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 2);
    EXPECT_EQ(cmd.GetLastKeyFrame(track), 50);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 50), 50.0f);
    // The slots of 80 and 100 held keys that are gone; they must read empty once the track grows.
    cmd.SetAnimTrackLength(track, 100);
    EXPECT_EQ(KeyFrames(cmd, track), (std::vector<std::int32_t>{30, 50}));
    EXPECT_EQ(cmd.GetNextKeyFrame(track, 60), -1);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 90), 50.0f) << "past the last key its pose holds";
    cmd.SetAnimTrackLength(track, -3);
    EXPECT_EQ(cmd.GetAnimTrackLength(track), 0);
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 0);
    EXPECT_EQ(cmd.GetLastKeyFrame(track), -1);
}

TEST_F(TrackTest, CopiesTakeTheKeysOfARangeFromFrameZero) {
    const std::uintptr_t source = TrackWithKeys(100, {5, 10, 15, 20, 99, 100});
    cmd.SetFrameRot(source, 15, 0, 370, 0);
    cmd.SetFrameScale(source, 15, 2, 3, 4);
    struct Case {
        std::int32_t first, last;
        std::int32_t length;
        std::vector<std::int32_t> keys;
    };
    for (const Case& c : {Case{20, 10, 0, {}}, Case{10, 20, 11, {0, 5, 10}}, Case{12, 18, 7, {3}},
                          // ranges reach no further than the frame before the length
                          Case{90, 1000, 10, {9}}, Case{-7, 98, 0, {}}, Case{-1, -1, 1, {0}}}) {
        const std::uintptr_t copy = cmd.CopyAnimTrack(source, c.first, c.last);
        ASSERT_NE(copy, 0u);
        EXPECT_EQ(cmd.GetAnimTrackLength(copy), c.length) << c.first << ".." << c.last;
        EXPECT_EQ(KeyFrames(cmd, copy), c.keys) << c.first << ".." << c.last;
        cmd.KillAnimTrack(copy);
    }
    const std::uintptr_t copy = cmd.CopyAnimTrack(source, 10, 20);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(copy, 5), 15.0f);
    EXPECT_NEAR(cmd.GetFrameRotY(copy, 5), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cmd.GetFrameScaleZ(copy, 5), 4.0f);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(copy, 11), 20.0f) << "the end key follows the copied last key";
    const std::uintptr_t empty = cmd.MakeAnimTrack(0);
    const std::uintptr_t emptyCopy = cmd.CopyAnimTrack(empty, 3, 9);
    ASSERT_NE(emptyCopy, 0u);
    EXPECT_EQ(cmd.GetAnimTrackLength(emptyCopy), 0);
}

TEST_F(TrackTest, TheSpeedIsNeverNegativeAndComesBackToOneWithTheEngine) {
    struct Case {
        float set, read;
    };
    for (const Case& c : {Case{2.5f, 2.5f}, Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.25f}}) {
        cmd.SetAnimTrackSpeeds(c.set);
        EXPECT_FLOAT_EQ(cmd.GetAnimTrackSpeeds(), c.read) << c.set;
    }
    scene::DeleteAllAnimTracks();
    EXPECT_FLOAT_EQ(cmd.GetAnimTrackSpeeds(), 1.0f);
}

// A killed track's handle is no longer a track: the validating entries refuse it without reading
// the freed record. Keys an entity still holds survive their track and go with their last user.
TEST_F(TrackTest, KilledTracksAreNoLongerLiveAndTheirKeysGoWithThem) {
    const std::uintptr_t track = TrackWithKeys(50, {0, 10, 20, 50});
    const std::uintptr_t other = TrackWithKeys(5, {1});
    EXPECT_TRUE(host::IsLiveRecord(track, host::HandleType::AnimTrack));
    cmd.KillAnimTrack(track);
    EXPECT_FALSE(host::IsLiveRecord(track, host::HandleType::AnimTrack));
    EXPECT_EQ(scene::AnimTracks().first->owner, orv::FromHandle<scene::AnimTrack>(other));

    auto* held = orv::FromHandle<scene::AnimTrack>(TrackWithKeys(30, {10, 20}));
    scene::KeyFrame* key = scene::KeyAt(*held, 20);
    ++key->references;  // an entity heading for the key
    scene::RemoveKeyFrame(held, 20);
    EXPECT_EQ(held->keyCount, 1);
    EXPECT_EQ(key->live, 0);
    scene::DeleteAnimTrack(held);
    EXPECT_EQ(key->owner, nullptr) << "the key forgets the track that went";
    scene::ReleaseKeyFrame(key);  // the sanitizer build reports a leak or a double free here
}

}  // namespace
}  // namespace orv::test
