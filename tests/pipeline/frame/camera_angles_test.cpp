// The camera's Euler angles from its accumulated rotation: the usual triple away from the poles,
// and pitch held at +-90 with roll 0 when the camera looks (almost) straight down or up, keeping the
// camera's turn about the vertical.
#include <gtest/gtest.h>

#include "pipeline/frame/viewport_scene.h"
#include "render/math/rotation.h"

namespace orv::pipeline::test {
namespace {

TEST(CameraAngles, TheTripleComesBackAndThePolesHoldPitchAndDropRoll) {
    struct Case {
        render::EulerAngles turned;
        render::EulerAngles expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{20, 30, 40}, {20, 30, 40}}, {{-45, -120, 10}, {-45, -120, 10}},
        {{90, 30, 0}, {90, 30, 0}},      // straight down
        {{89, 30, 25}, {90, 5, 0}},      // within the pole band: the roll folds into the yaw
        {{-90, -60, 0}, {-90, -60, 0}},  // straight up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.turned.pitch << " " << c.turned.yaw << " " << c.turned.roll);
        render::Matrix4x4 r;
        render::MatrixRotationEuler(r, c.turned);
        const render::EulerAngles a = CameraEulerAngles(r);
        EXPECT_NEAR(a.pitch, c.expected.pitch, 0.05f);
        EXPECT_NEAR(a.yaw, c.expected.yaw, 0.6f);
        EXPECT_NEAR(a.roll, c.expected.roll, 0.05f);
    }
}

}  // namespace
}  // namespace orv::pipeline::test
