// A world drawn on screen end to end, on both back-ends: a DX window, a red square built vertex by
// vertex in front of the default camera and lit by the world's default light; one main-loop step
// draws it, and the presented frame shows it lit, with a camera-less corner viewport cleared grey.
// Turning the light darkens the square; moving the camera moves it on screen. The view query
// follows the far plane of the camera drawn.
#include "tests/pipeline/frame/frame_fixture.h"

namespace orv::pipeline::test {
namespace {

using WorldFrame = FrameTest;

TEST_P(WorldFrame, ALitRedSquareFollowsTheLightAndTheCamera) {
    std::uintptr_t surface = 0;
    const std::uintptr_t mesh = MakeSquare(0.0f, 0.0f, 10.0f, 4.0f, &surface);
    cmd.SetSurfaceColor(surface, 0x0000FF);  // red in the lowest byte
    // The window's viewport cleared with red 0x11, green 0x22, blue 0x33 (red in the lowest byte), and
    // a viewport in the top-left corner without a camera: only cleared, grey by default.
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x332211);
    const std::uintptr_t corner = cmd.MakeViewport(0, 0, 12, 9, window);
    ASSERT_NE(corner, 0u);

    // The default light shining straight along +z, onto the square's front.
    const std::uintptr_t light = cmd.GetDefaultLight(0);
    ASSERT_NE(light, 0u);
    cmd.RotateEnt(light, 0, 0, 0, 1);
    Step();
    Screenshot("world_lit_square.png");
    const std::uint32_t centre = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(Red(centre), 240) << std::hex << centre;
    EXPECT_LT(Green(centre), 60) << std::hex << centre;
    EXPECT_LT(Blue(centre), 60) << std::hex << centre;
    EXPECT_EQ(Pixel(3, 3), 0xA8A8A8u) << "the corner viewport is cleared grey";
    EXPECT_EQ(Pixel(13, 10), 0x112233u) << "the window viewport's background";
    EXPECT_EQ(Pixel(kWidth - 3, kHeight - 3), 0x112233u);
    EXPECT_EQ(cmd.GetTrisRendered(), 2);

    // Turned by 60 degrees, the light gives half the diffuse term (cos 60) above the ambient.
    cmd.RotateEnt(light, 0, 60, 0, 1);
    Step();
    Screenshot("world_turned_light.png");
    const std::uint32_t turned = Pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(Red(turned), 130) << std::hex << turned;
    EXPECT_LT(Red(turned), 190) << std::hex << turned;

    // The camera moved to the right: the square moves left.
    cmd.RotateEnt(light, 0, 0, 0, 1);
    Step();
    EXPECT_GT(Red(Pixel(40, kHeight / 2)), 240);
    cmd.PositionEnt(camera, 3, 0, 0, 1);
    Step();
    Screenshot("world_camera_moved.png");
    EXPECT_EQ(Pixel(40, kHeight / 2), 0x112233u);
    EXPECT_GT(Red(Pixel(10, kHeight / 2)), 240);
    cmd.KillEnt(mesh);
}

// The view query tests the far plane of the camera the renderer last drew through: a square 2000
// in front of the camera is in view after a frame drawn with the default range (far 3000), out of
// it after one drawn with a far range of 1500, and in view again after the range comes back.
TEST_P(WorldFrame, TheViewQueryTestsTheFarPlaneOfTheCameraLastDrawn) {
    const std::uintptr_t square = MakeSquare(0.0f, 0.0f, 2000.0f, 4.0f);
    const std::uintptr_t viewport = cmd.GetDefaultViewport(window);
    struct Case {
        float far;
        std::int32_t inView;
    };
    for (const Case& c : {Case{3000.0f, 1}, Case{1500.0f, 0}, Case{3000.0f, 1}}) {
        cmd.SetCameraRange(camera, 1.0f, c.far);
        Step();
        EXPECT_EQ(cmd.IsEntInView(square, viewport, 0), c.inView) << "far " << c.far;
    }
    cmd.KillEnt(square);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, WorldFrame, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
