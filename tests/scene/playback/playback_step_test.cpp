// The per-tick step: where an entity stands tick by tick on looping and play-once tracks, blends
// into a new frame, speeds and the world's time, steps reached twice in one tick, and the steps
// that must end within the tick whatever the track and the speed.
#include <cmath>

#include "tests/scene/playback/playback_fixture.h"

namespace orv::scene::test {
namespace {

struct At {
    int ticks;  // ticks since the last row
    float x;
    float frame;
};

TEST_F(PlaybackTest, ALoopingTrackMovesKeyToKeyAndWrapsAtItsLength) {
    const std::uintptr_t pivot = Player(TrackWithKeys(10, {0, 10}));
    for (const At& at : {At{3, 3, 3}, At{6, 9, 9}, At{1, 0, 0}, At{3, 3, 3}, At{20, 3, 3}}) {
        Ticks(at.ticks);
        EXPECT_NEAR(X(pivot), at.x, 1e-4f);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), at.frame, 1e-4f);
    }
    EXPECT_EQ(cmd.IsEntAnimPlaying(pivot), 1);
}

TEST_F(PlaybackTest, APlayOnceTrackStopsAtItsLengthInTheFrameZeroPose) {
    const std::uintptr_t track = TrackWithKeys(10, {0, 10}, 2.0f);
    cmd.SetFramePosX(track, 0, 5);
    const std::uintptr_t pivot = Player(track, 0);
    for (const At& at : {At{0, 5, 0}, At{5, 12.5f, 5}, At{4, 18.5f, 9}}) {
        Ticks(at.ticks);
        EXPECT_NEAR(X(pivot), at.x, 1e-4f);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), at.frame, 1e-4f);
    }
    Ticks(1);
    EXPECT_EQ(cmd.IsEntAnimPlaying(pivot), 0);
    EXPECT_EQ(cmd.IsEntAnimPaused(pivot), 0);
    EXPECT_FALSE(Listed(pivot));
    EXPECT_NEAR(X(pivot), 5.0f, 1e-4f) << "a stopped entity stands in the frame-0 pose";
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 0.0f, 1e-4f);
}

// Whole laps add nothing to where a looping entity ends up, and a track without length gives a
// lap of no progress: either way the step ends within the tick, at the right place.
TEST_F(PlaybackTest, StepsEndWithinTheTickWhateverTheLengthAndSpeed) {
    struct Case {
        const char* what;
        std::int32_t length;
        std::initializer_list<std::int32_t> keys;
        float speed;
        float x;
        float frame;
    };
    for (const Case& c : {
             Case{"a looping track of length 0", 0, {0}, 1.0f, 0.0f, 0.0f},
             Case{"a looping track of length 0 without keys", 0, {}, 1.0f, 0.0f, 0.0f},
             Case{"a large speed on a short track", 10, {0, 10}, 1.0e9f + 3.0f, 0.0f, 0.0f},
             Case{"a speed of whole laps and a quarter", 4, {0, 4}, 4.0e6f + 1.0f, 2.0f, 2.0f},
             Case{"the largest speed", 10, {0, 5, 10}, 3.4e38f, -1.0f, -1.0f},
             Case{"a lap with a single key", 10, {3}, 25.0f, 3.0f, 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t track = cmd.MakeAnimTrack(c.length);
        for (std::int32_t f : c.keys) {
            cmd.MakeKeyFrame(track, f);
            cmd.SetFramePosX(track, f, static_cast<float>(f));
        }
        const std::uintptr_t pivot = Player(track);
        cmd.SetEntAnimSpeed(pivot, c.speed, 0);
        Ticks(2);
        const float frame = cmd.GetEntAnimFrame(pivot);
        EXPECT_TRUE(std::isfinite(frame));
        EXPECT_GE(frame, 0.0f);
        EXPECT_LE(frame, static_cast<float>(c.length));
        if (c.frame >= 0.0f) {
            EXPECT_NEAR(frame, c.frame, 1e-3f);
        }
        EXPECT_TRUE(std::isfinite(X(pivot)));
        if (c.x >= 0.0f) {
            EXPECT_NEAR(X(pivot), c.x, 1e-3f);
        }
        cmd.KillEnt(pivot);
        cmd.KillAnimTrack(track);
    }
}

TEST_F(PlaybackTest, ABlendIntoAFrameTakesTheTweenFrames) {
    const std::uintptr_t pivot = Player(TrackWithKeys(20, {0, 20}));
    cmd.SetEntAnimTweenFrames(pivot, 5, 0);
    cmd.SetEntAnimFrame(pivot, 10, 1, 0);
    EXPECT_NEAR(X(pivot), 0.0f, 1e-4f) << "a blend starts where the entity stands";
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 10.0f, 1e-4f) << "a pending frame change reports its frame";
    for (const At& at : {At{1, 2, 10}, At{2, 6, 10}, At{2, 10, 10}, At{1, 11, 11}}) {
        Ticks(at.ticks);
        EXPECT_NEAR(X(pivot), at.x, 1e-4f);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), at.frame, 1e-4f);
    }
    // Without tween the entity stands in the frame's pose at once.
    cmd.SetEntAnimFrame(pivot, 4, 0, 0);
    EXPECT_NEAR(X(pivot), 4.0f, 1e-4f);
    Ticks(1);
    EXPECT_NEAR(X(pivot), 5.0f, 1e-4f);
}

// A track that runs on past its last key: from wherever playback starts (the track taken from
// frame 0, a jump without tween, the end of a blend) the entity moves linearly to the next key,
// then holds the last key's pose to the end. Keys at 0 and 10 with x equal to the frame.
TEST_F(PlaybackTest, BetweenKeysTheEntityHeadsForTheNextKeyNotTheTrackEnd) {
    struct Case {
        const char* what;
        std::int32_t length;
        std::int32_t tweenFrames;
        float jumpTo;  // below 0: no jump, played from frame 0
        std::initializer_list<At> rows;
    };
    for (const Case& c : {
             Case{"played from frame 0",
                  20,
                  0,
                  -1,
                  {{0, 0, 0}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {7, 10, 10}, {5, 10, 15}}},
             Case{"a track one frame past its last key", 11, 0, -1, {{1, 1, 1}, {1, 2, 2}, {8, 10, 10}}},
             Case{"a jump to frame 4 without tween", 20, 0, 4, {{0, 4, 4}, {1, 5, 5}, {1, 6, 6}}},
             Case{"a blend over 2 frames into frame 4",
                  20,
                  2,
                  4,
                  {{0, 0, 4}, {1, 2, 4}, {1, 4, 4}, {1, 5, 5}, {1, 6, 6}}},
         }) {
        SCOPED_TRACE(c.what);
        const std::uintptr_t track = TrackWithKeys(c.length, {0, 10});
        const std::uintptr_t pivot = Player(track, 0);
        cmd.SetEntAnimTweenFrames(pivot, c.tweenFrames, 0);
        if (c.jumpTo >= 0.0f) cmd.SetEntAnimFrame(pivot, c.jumpTo, c.tweenFrames > 0 ? 1 : 0, 0);
        int ticks = 0;
        for (const At& at : c.rows) {
            ticks += at.ticks;
            SCOPED_TRACE(testing::Message() << "after " << ticks << " ticks");
            Ticks(at.ticks);
            EXPECT_NEAR(X(pivot), at.x, 1e-4f);
            EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), at.frame, 1e-4f);
        }
        cmd.KillEnt(pivot);
        cmd.KillAnimTrack(track);
    }
}

TEST_F(PlaybackTest, SpeedsScaleTheStepAndANegativeSpeedHoldsTheEntityInTheLists) {
    struct Case {
        float speed;      // the entity's
        float global;     // SetAnimTrackSpeeds
        float worldTime;  // the world's time scale
        float stored;
        float frameAfterTwoTicks;
    };
    for (const Case& c : {Case{1, 1, 1, 1, 2}, Case{0.5f, 1, 1, 0.5f, 1}, Case{2, 0.25f, 1, 2, 1}, Case{1, 1, 2, 1, 4},
                          Case{-2, 1, 1, 0, 0}, Case{1, -1, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " global " << c.global << " world " << c.worldTime);
        const std::uintptr_t pivot = Player(TrackWithKeys(100, {0, 100}));
        cmd.SetEntAnimSpeed(pivot, c.speed, 0);
        cmd.SetAnimTrackSpeeds(c.global);
        cmd.SetWorldTime(H(world), c.worldTime);
        EXPECT_FLOAT_EQ(cmd.GetEntAnimSpeed(pivot), c.stored);
        Ticks(2);
        EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), c.frameAfterTwoTicks, 1e-4f);
        EXPECT_NEAR(X(pivot), c.frameAfterTwoTicks, 1e-4f) << "keys land unscaled by the world's time";
        EXPECT_TRUE(Listed(pivot));
        EXPECT_EQ(E(pivot).flags & kEntIgnoresWorldTime, 0u) << "the entity's own time switch is put back";
        cmd.SetWorldTime(H(world), 1);
        cmd.SetAnimTrackSpeeds(1);
        cmd.KillEnt(pivot);
    }
}

TEST_F(PlaybackTest, AnEntityIsSteppedOncePerTickHoweverItIsReached) {
    const std::uintptr_t pivot = Player(TrackWithKeys(100, {0, 100}));
    cmd.RunAnimation(pivot);
    cmd.RunAnimation(pivot);
    cmd.RunAnimation(0);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 1.0f, 1e-4f);
    Ticks(1);  // the engine's step finds it stepped
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 1.0f, 1e-4f);
    Ticks(1);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 2.0f, 1e-4f);
    // A reset makes the entity due again on the same tick.
    cmd.RunAnimation(0);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 3.0f, 1e-4f);
    cmd.ResetEnt(pivot, 0);
    cmd.RunAnimation(pivot);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 4.0f, 1e-4f);
    Ticks(1);
    EXPECT_NEAR(cmd.GetEntAnimFrame(pivot), 4.0f, 1e-4f);
}

// Keys taken away or changed while an entity heads for them.
TEST_F(PlaybackTest, AKeyRemovedWhileAnEntityHeadsForItLivesUntilTheEntityMovesOn) {
    const std::uintptr_t track = TrackWithKeys(20, {0, 10, 20});
    const std::uintptr_t pivot = Player(track, 0);
    Ticks(2);
    ASSERT_NE(E(pivot).currentKey, nullptr);
    EXPECT_EQ(E(pivot).currentKey->time, 10.0);
    cmd.KillKeyFrame(track, 10);
    Ticks(1);
    EXPECT_NEAR(X(pivot), 3.0f, 1e-4f) << "the entity now heads for frame 20";
    Ticks(7);
    EXPECT_NEAR(X(pivot), 10.0f, 1e-4f);
    cmd.KillAnimTrack(track);  // the sanitizer build reports the key if it leaked
    EXPECT_EQ(cmd.GetEntTrackCount(pivot), 0);
}

}  // namespace
}  // namespace orv::scene::test
