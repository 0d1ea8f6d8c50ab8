// Animation sets sampled into tracks: key times to engine frames (1/960 s), one key frame per
// distinct time with the controller's pose, the playback settings, the pose an entity starts from,
// each set sampled on its own, and refused key times.
#include "models/x/x_animation_sampling.h"
#include "scene/entities/entity_record.h"
#include "scene/tracks/anim_track.h"
#include "tests/models/x/x_fixture.h"

namespace orv::models::test {
namespace {

using XSampling = XModelTest;

XTextKey Move(std::uint32_t time, float x, float y = 0, float z = 0) { return {time, {x, y, z}}; }
XTextKey Turn(std::uint32_t time) { return {time, {1, 0, 0, 0}}; }

std::string Animated(std::uint32_t ticks, const std::vector<std::string>& sets) {
    std::string text = XHeader() + XTicks(ticks) + XFrame("Top", XFrame("Arm", "") + XFrame("Body", XMesh(XQuad())));
    for (const std::string& set : sets) text += set;
    return text;
}

TEST_F(XSampling, KeyTimesBecomeEngineFramesRoundingHalfDown) {
    struct Case {
        float time, factor;
        std::int64_t frame;
    } const cases[] = {
        {0, 0.2f, 0},       {160, 0.2f, 32},
        {4800, 0.2f, 960},  // 4800 ticks a second
        {1, 0.5f, 0},       {3, 0.5f, 1},
        {3, 0.2f, 1},  // .5 down, .6 up
        {-1, 0.2f, -1},     {std::nanf(""), 0.2f, -1},
        {1e30f, 1e30f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(x::EngineFrameOfKey(c.time, c.factor), c.frame) << c.time << " x " << c.factor;
}

TEST_F(XSampling, KeysAt0And160And4800GiveFrames0And32And960) {
    const std::string set = XAnimationSet("Walk", {{"Arm", {}, {}, {Move(0, 0), Move(160, 1), Move(4800, 3)}}});
    const std::uintptr_t root = LoadX(Animated(4800, {set}), true);
    ASSERT_NE(root, 0u);
    const std::uintptr_t arm = Find(root, "Arm");
    const auto tracks = Tracks(arm);
    ASSERT_EQ(tracks.size(), 1u);
    const scene::AnimTrack& track = *tracks[0];
    EXPECT_EQ(track.length, 961u);
    EXPECT_EQ(track.keyCount, 3);
    for (const std::int64_t frame : {0, 32, 960}) EXPECT_NE(scene::KeyAt(track, frame), nullptr) << frame;
    EXPECT_NEAR(scene::KeyAt(track, 32)->pose.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scene::KeyAt(track, 960)->pose.position.x, 3.0f, 1e-4f);
    // Speed 16, auto-pause and play mode 1 on the animated entity.
    EXPECT_DOUBLE_EQ(E(arm).animationSpeed, 16.0);
    EXPECT_NE(E(arm).flags & scene::kEntAnimAutoPause, 0u);
    EXPECT_NE(E(arm).flags & scene::kEntAnimLoop, 0u);
    // The root's own track is as long as the longest one, at the same speed.
    const auto rootTracks = Tracks(root);
    ASSERT_EQ(rootTracks.size(), 1u);
    EXPECT_EQ(rootTracks[0]->length, 961u);
    EXPECT_DOUBLE_EQ(E(root).animationSpeed, 16.0);
    // The entity starts from the pose of the last sampled time.
    EXPECT_NEAR(cmd.GetEntPosX(arm, 0), 3.0f, 1e-4f);
    cmd.KillEnt(root);
}

TEST_F(XSampling, KeysOfSeveralKindsAtOneTimeGiveOneKeyFrame) {
    const std::string set =
        XAnimationSet("Walk", {{"Arm", {Turn(0), Turn(4800)}, {}, {Move(0, 0), Move(2400, 1), Move(4800, 2)}}});
    const std::uintptr_t root = LoadX(Animated(4800, {set}), true);
    ASSERT_NE(root, 0u);
    const auto tracks = Tracks(Find(root, "Arm"));
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->keyCount, 3);
    EXPECT_NEAR(scene::KeyAt(*tracks[0], 480)->pose.position.x, 1.0f, 1e-4f);
    cmd.KillEnt(root);
}

TEST_F(XSampling, EachSetKeepsItsOwnPosesAndTimes) {
    const std::string walk = XAnimationSet("Walk", {{"Arm", {}, {}, {Move(0, 1), Move(4800, 2)}}});
    const std::string run = XAnimationSet("Run", {{"Arm", {}, {}, {Move(0, 5), Move(2400, 6), Move(9600, 7)}}});
    const std::uintptr_t root = LoadX(Animated(4800, {walk, run}), true);
    ASSERT_NE(root, 0u);
    const auto tracks = Tracks(Find(root, "Arm"));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0]->length, 961u);
    EXPECT_EQ(tracks[1]->length, 1921u);
    EXPECT_NEAR(scene::KeyAt(*tracks[0], 0)->pose.position.x, 1.0f, 1e-4f);
    EXPECT_NEAR(scene::KeyAt(*tracks[0], 960)->pose.position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(scene::KeyAt(*tracks[1], 0)->pose.position.x, 5.0f, 1e-4f);
    EXPECT_NEAR(scene::KeyAt(*tracks[1], 480)->pose.position.x, 6.0f, 1e-4f);
    EXPECT_NEAR(scene::KeyAt(*tracks[1], 1920)->pose.position.x, 7.0f, 1e-4f);
    cmd.KillEnt(root);
}

TEST_F(XSampling, AKeyPastTheTrackLimitFailsTheLoad) {
    const Census before = TakeCensus();
    // 1 tick a second: a key at 2,000 s is frame 1,920,000, past the track length limit.
    const std::string set = XAnimationSet("Long", {{"Arm", {}, {}, {Move(0, 0), Move(2000, 1)}}});
    EXPECT_EQ(LoadX(Animated(1, {set}), true), 0u);
    EXPECT_EQ(TakeCensus(), before);
}

}  // namespace
}  // namespace orv::models::test
