// Key frames: where new keys go and what pose they take, the search for the next and previous key,
// the poses read between and past keys, and the setters and getters inside and outside a track.

#include <vector>

#include "tests/scene/tracks/track_fixture.h"

namespace orv::test {
namespace {

TEST_F(TrackTest, ANewKeyTakesTheTracksPoseAtItsFrame) {
    const std::uintptr_t track = TrackWithKeys(100, {0, 10});
    cmd.SetFrameScale(track, 10, 3, 3, 3);
    cmd.SetFrameRotY(track, 10, 90);
    cmd.MakeKeyFrame(track, 5);
    EXPECT_EQ(cmd.IsKeyFrame(track, 5), 1);
    float x = 0, y = 0, z = 0;
    cmd.GetFramePos(track, 5, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 5.0f);
    float scale[3] = {0, 0, 0};
    cmd.GetFrameScaleEx(track, 5, scale);
    EXPECT_FLOAT_EQ(scale[0], 2.0f);
    EXPECT_FLOAT_EQ(scale[2], 2.0f);
    EXPECT_NEAR(cmd.GetFrameRotY(track, 5), 45.0f, 1e-3f);
    // The new key is a key of its own: changing it leaves its neighbours alone.
    cmd.SetFramePosX(track, 5, -1);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 0), 0.0f);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 10), 10.0f);
}

TEST_F(TrackTest, PosesBetweenBeforeAndPastTheKeys) {
    const std::uintptr_t track = TrackWithKeys(100, {10, 20});
    struct Case {
        std::int32_t frame;
        float x;
    };
    for (const Case& c : {Case{3, 10.0f}, Case{10, 10.0f}, Case{13, 13.0f}, Case{19, 19.0f}, Case{20, 20.0f},
                          Case{21, 20.0f}, Case{100, 20.0f}, Case{101, 0.0f}, Case{-1, 0.0f}})
        EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, c.frame), c.x) << "frame " << c.frame;
    // The end key follows the last key's changes.
    cmd.SetFramePosX(track, 20, 40);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 60), 40.0f);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 15), 25.0f);
    const std::uintptr_t bare = cmd.MakeAnimTrack(10);
    EXPECT_FLOAT_EQ(cmd.GetFrameScaleY(bare, 4), 1.0f) << "a track without keys has the rest pose";
    EXPECT_FLOAT_EQ(cmd.GetFramePosY(bare, 4), 0.0f);
}

TEST_F(TrackTest, GettersOutsideTheTrackWriteNothingAndSettersChangeOnlyKeys) {
    const std::uintptr_t track = TrackWithKeys(10, {2});
    float v[3] = {7, 7, 7};
    cmd.GetFramePosEx(track, 11, v);
    cmd.GetFrameRotEx(track, -1, v);
    cmd.GetFrameScale(track, 11, &v[0], &v[1], &v[2]);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{7, 7, 7}));
    EXPECT_FLOAT_EQ(cmd.GetFrameScaleX(track, 11), 0.0f);
    // A frame without a key, or outside the track, takes no value.
    for (std::int32_t frame : {3, 11, -1}) {
        cmd.SetFramePos(track, frame, 9, 9, 9);
        cmd.SetFrameScaleX(track, frame, 9);
    }
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 1);
    EXPECT_FLOAT_EQ(cmd.GetFramePosY(track, 3), 0.0f);
    EXPECT_FLOAT_EQ(cmd.GetFrameScaleX(track, 3), 1.0f);
    float given[3] = {1, 2, 3};
    cmd.SetFramePosEx(track, 2, given);
    cmd.GetFramePosEx(track, 2, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 2, 3}));
}

// Rotations are kept in the normalised form, so one component can change the others to an
// equivalent triple.
TEST_F(TrackTest, RotationsAreStoredNormalised) {
    const std::uintptr_t track = TrackWithKeys(10, {1});
    struct Case {
        float pitch, yaw, roll;
        float wantPitch, wantYaw, wantRoll;
    };
    for (const Case& c : {Case{0, 370, 0, 0, 10, 0}, Case{0, -90, 0, 0, -90, 0}, Case{0, 0, 45, 0, 0, 45},
                          Case{180, 0, 0, 0, 180, 180}}) {
        cmd.SetFrameRot(track, 1, c.pitch, c.yaw, c.roll);
        float r[3];
        cmd.GetFrameRot(track, 1, &r[0], &r[1], &r[2]);
        EXPECT_NEAR(r[0], c.wantPitch, 1e-3f) << c.pitch << " " << c.yaw << " " << c.roll;
        EXPECT_NEAR(r[1], c.wantYaw, 1e-3f) << c.pitch << " " << c.yaw << " " << c.roll;
        EXPECT_NEAR(r[2], c.wantRoll, 1e-3f) << c.pitch << " " << c.yaw << " " << c.roll;
    }
    cmd.SetFrameRot(track, 1, 0, 0, 0);
    cmd.SetFrameRotX(track, 1, 180);
    EXPECT_NEAR(cmd.GetFrameRotX(track, 1), 0.0f, 1e-3f);
    EXPECT_NEAR(cmd.GetFrameRotY(track, 1), 180.0f, 1e-3f);
}

TEST_F(TrackTest, KeysMadeOutOfOrderKeepTheirOrder) {
    const std::uintptr_t track = TrackWithKeys(100, {10, 5, 7, 0});
    EXPECT_EQ(cmd.GetLastKeyFrame(track), 10);
    EXPECT_EQ(cmd.GetFirstKeyFrame(track), 0);
    std::vector<std::int32_t> walk;
    for (std::int32_t f = cmd.GetFirstKeyFrame(track); f >= 0; f = cmd.GetNextKeyFrame(track, f)) walk.push_back(f);
    EXPECT_EQ(walk, (std::vector<std::int32_t>{0, 5, 7, 10}));
    cmd.KillKeyFrame(track, 10);
    EXPECT_EQ(cmd.GetLastKeyFrame(track), 7);
    EXPECT_FLOAT_EQ(cmd.GetFramePosX(track, 50), 7.0f) << "the end key takes the new last key's pose";
    cmd.KillKeyFrame(track, 10);
    cmd.KillKeyFrame(track, 200);
    EXPECT_EQ(cmd.GetKeyFrameCount(track), 3);
}

TEST_F(TrackTest, NextAndPreviousKeys) {
    const std::uintptr_t track = TrackWithKeys(100, {10, 20, 100});
    struct Case {
        std::int32_t frame, next, previous;
    };
    for (const Case& c : {Case{-5, 10, 20}, Case{0, 10, -1}, Case{10, 20, -1}, Case{15, 20, 10}, Case{20, 100, 10},
                          // a key on the last frame is found like any other
                          Case{50, 100, 20}, Case{100, -1, 20}, Case{150, -1, 20}}) {
        EXPECT_EQ(cmd.GetNextKeyFrame(track, c.frame), c.next) << "after " << c.frame;
        EXPECT_EQ(cmd.GetPrevKeyFrame(track, c.frame), c.previous) << "before " << c.frame;
    }
    EXPECT_EQ(cmd.GetLastKeyFrame(track), 100) << "the last key sits on the last frame";
    EXPECT_EQ(cmd.GetFirstKeyFrame(track), 10);
}

}  // namespace
}  // namespace orv::test
