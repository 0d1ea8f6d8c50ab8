// Key-framed sets sampled by the controller: interpolation between keys, the ends of a set, looping,
// and the quaternion conventions.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/d3dx9/model/model_fixtures.h"

namespace orv::platform::d3dx9::testing {
namespace {

// Plays a one-second key-framed set through an animation controller and checks the matrix it
// writes, then checks registration limits and the conversions between quaternions and matrices.
// Played builds the chain for the playback tests: a set with one animation, a controller with that
// set on track 0, and an output matrix registered under the animation's name. The controller gets
// a pointer to that member, so a Played must stay where it was built. At sets the track position,
// then advances by zero seconds to have the output written.
struct Played {
    XKeyframedAnimationSet* set = nullptr;
    XAnimationController* controller = nullptr;
    Matrix9 output = d3d9::kIdentityMatrix9;
    Played(DWORD playback) {
        D3DXCreateKeyframedAnimationSet("S", 10, playback, 1, 0, nullptr, &set);
        // At 10 ticks per second the keys at ticks 0 and 10 lie one second apart. The rotation
        // goes from none to 90 degrees about z, since sqrt(0.5) is the sine and cosine of half
        // that angle.
        const XKeyVector3 scale[2] = {{0, {1, 1, 1}}, {10, {3, 1, 1}}};
        const XKeyQuaternion rotation[2] = {{0, {0, 0, 0, 1}}, {10, {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}}};
        const XKeyVector3 translation[2] = {{0, {0, 0, 0}}, {10, {10, 20, 0}}};
        set->RegisterAnimationSRTKeys("F", 2, 2, 2, scale, rotation, translation, nullptr);
        D3DXCreateAnimationController(1, 1, 1, 0, &controller);
        controller->RegisterAnimationOutput("F", &output, nullptr, nullptr, nullptr);
        controller->RegisterAnimationSet(set);
        controller->SetTrackAnimationSet(0, set);
    }
    ~Played() {
        set->Release();
        controller->Release();
    }
    void At(double seconds) {
        controller->SetTrackPosition(0, seconds);
        controller->AdvanceTime(0, nullptr);
    }
};

TEST(Animation, KeysAreInterpolatedLinearlyAndSpherically) {
    Played p(D3DXPLAY_LOOP);
    p.At(0.5);  // halfway: scale 2 on x, 45 degrees about z, translation (5, 10, 0)
    const float c = std::cos(0.785398f), s = std::sin(0.785398f);
    // Scale comes before rotation with row vectors, so the factor 2 stretches the whole first row
    // and leaves the second alone.
    EXPECT_NEAR(p.output.m[0][0], 2 * c, 1e-5);
    EXPECT_NEAR(p.output.m[0][1], 2 * s, 1e-5);
    EXPECT_NEAR(p.output.m[1][0], -s, 1e-5);
    EXPECT_NEAR(p.output.m[3][0], 5, 1e-5);
    EXPECT_NEAR(p.output.m[3][1], 10, 1e-5);
}

TEST(Animation, PlaybackDecidesWhatLiesPastTheEnd) {
    // x is ten times the position within the second: looping takes -0.25 to 0.75 and so to 7.5,
    // and ping-pong folds 1.25 back to 0.75. Looping at exactly 1.0 still shows the end key, not
    // the start.
    struct Case {
        DWORD playback;
        double seconds;
        float x;
    } cases[] = {
        {D3DXPLAY_LOOP, 1.0, 10}, {D3DXPLAY_LOOP, 1.25, 2.5},     {D3DXPLAY_LOOP, -0.25, 7.5}, {D3DXPLAY_ONCE, 3.0, 10},
        {D3DXPLAY_ONCE, -1.0, 0}, {D3DXPLAY_PINGPONG, 1.25, 7.5}, {D3DXPLAY_PINGPONG, 2.0, 0},
    };
    for (const Case& c : cases) {
        Played p(c.playback);
        p.At(c.seconds);
        EXPECT_NEAR(p.output.m[3][0], c.x, 1e-4) << c.playback << " at " << c.seconds;
    }
}

TEST(Animation, AdvanceTimeMovesTracksBySpeedAndOutputsWithoutAnimationKeepTheirMatrix) {
    Played p(D3DXPLAY_ONCE);
    Matrix9 other = d3d9::kIdentityMatrix9;
    other.m[3][2] = 42;
    p.controller->RegisterAnimationOutput("Unanimated", &other, nullptr, nullptr, nullptr);
    p.controller->SetTrackSpeed(0, 2);
    // Speed 2 moves the track by 0.5 seconds, hence x = 5, while the controller's own clock moves
    // by 0.25.
    p.controller->AdvanceTime(0.25, nullptr);
    EXPECT_NEAR(p.output.m[3][0], 5, 1e-5);
    EXPECT_DOUBLE_EQ(p.controller->GetTime(), 0.25);
    EXPECT_FLOAT_EQ(other.m[3][2], 42);
    p.controller->ResetTime();
    EXPECT_DOUBLE_EQ(p.controller->GetTime(), 0);
}

TEST(Animation, SetsTakeAsManyAnimationsAsTheyWereMadeFor) {
    XKeyframedAnimationSet* set = nullptr;
    ASSERT_EQ(D3DXCreateKeyframedAnimationSet("S", 60, D3DXPLAY_LOOP, 3, 0, nullptr, &set), d3d9::S_OK);
    const XKeyVector3 key{0, {1, 2, 3}};
    DWORD index = 9;
    EXPECT_EQ(set->RegisterAnimationSRTKeys("A", 1, 0, 0, &key, nullptr, nullptr, &index), d3d9::S_OK);
    EXPECT_EQ(index, 0u);
    // Frames may share a name, so an animation of the same name is another animation.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("A", 1, 0, 0, &key, nullptr, nullptr, &index), d3d9::S_OK);
    EXPECT_EQ(index, 1u);
    // A refused call must not use up a place: B still fits as the third animation, and only D is
    // one too many.
    EXPECT_EQ(set->RegisterAnimationSRTKeys("C", 1, 0, 0, nullptr, nullptr, nullptr, nullptr),
              d3d9::D3DERR_INVALIDCALL);  // keys promised, none given
    EXPECT_EQ(set->RegisterAnimationSRTKeys("B", 1, 0, 0, &key, nullptr, nullptr, nullptr), d3d9::S_OK);
    EXPECT_EQ(set->RegisterAnimationSRTKeys("D", 1, 0, 0, &key, nullptr, nullptr, nullptr), d3d9::D3DERR_INVALIDCALL);
    set->Release();
    EXPECT_EQ(D3DXCreateKeyframedAnimationSet("S", 0, D3DXPLAY_LOOP, 1, 0, nullptr, &set), d3d9::D3DERR_INVALIDCALL);
}

TEST(Animation, QuaternionAndMatrixConvertBothWays) {
    // A +90 degree turn about Y: rows (0,0,-1), (0,1,0), (1,0,0) and D3DX's (0, 0.707107, 0, 0.707107).
    Matrix9 turn = d3d9::kIdentityMatrix9;
    turn.m[0][0] = 0, turn.m[0][2] = -1, turn.m[2][0] = 1, turn.m[2][2] = 0;
    XQuaternion q;
    D3DXQuaternionRotationMatrix(&q, &turn);
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 0.707107f, 1e-6);
    EXPECT_NEAR(q.w, 0.707107f, 1e-6);
    Matrix9 back;
    D3DXMatrixRotationQuaternion(&back, &q);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(back.m[r][c], turn.m[r][c], 1e-6);
    // A half turn about X (trace -1) takes the largest-diagonal branch.
    Matrix9 half = d3d9::kIdentityMatrix9;
    // With trace -1 the usual w = sqrt(1 + trace) / 2 is 0 and cannot serve as a divisor.
    half.m[1][1] = -1, half.m[2][2] = -1;
    D3DXQuaternionRotationMatrix(&q, &half);
    // q and -q are the same rotation, so either sign of x is right.
    EXPECT_NEAR(std::fabs(q.x), 1, 1e-6);
}

}  // namespace
}  // namespace orv::platform::d3dx9::testing
