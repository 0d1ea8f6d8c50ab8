// Sprites drawn through whole frames on both back-ends, turned towards the camera by their view
// mode: a textured sprite keeps its screen rectangle while the camera orbits it (mode 1), mode 3
// stays upright while the camera pitches, mode 4 follows the entity's own rotation, mode 7 draws
// as mode 1, an angle of 90 turns the texture a quarter turn; and a sprite scaled and turned within
// the tick blends from its previous scale and angle by the tween fraction.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "geometry/meshes/mesh_entity.h"
#include "pipeline/draw/draw_item.h"
#include "pipeline/draw/sprite_matrix.h"
#include "pipeline/frame/draw_seam.h"
#include "render/core/renderer_ports.h"
#include "render/facade/frame/frame_state.h"
#include "render/math/matrix_ops.h"
#include "scene/scene_state.h"
#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"

namespace orv::pipeline::test {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

struct Rect {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool operator==(const Rect&) const = default;
};

class SpriteFrames : public FrameTest {
 protected:
    void SetUp() override {
        FrameTest::SetUp();
        cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
        // A texture whose left half is red and right half blue.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("orv_sprites_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        orv::test::Picture picture;
        picture.width = picture.height = 4;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) picture.argb.push_back(x < 2 ? 0xFF000000u | kRed : 0xFF000000u | kBlue);
        file = (folder / "two_tone.png").string();
        orv::test::WriteDisk(file, orv::test::PngFile(picture));
        sprite = cmd.LoadSprite(file.c_str(), 0, 0);
        ASSERT_NE(sprite, 0u);
        // Texels of 1 unit: a 4 x 4 quad; 10 ahead of the camera.
        cmd.PositionEnt(sprite, 0, 0, 10, 1);
    }
    void TearDown() override {
        if (sprite != 0) cmd.KillEnt(sprite);
        std::filesystem::remove_all(std::filesystem::path(file).parent_path());
        FrameTest::TearDown();
    }
    // The rectangle of the pixels that are not the black background.
    Rect Drawn() const {
        Rect r;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((Pixel(x, y) & 0xFFFFFF) != 0) {
                    r.left = std::min(r.left, x), r.right = std::max(r.right, x);
                    r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
                }
        return r;
    }
    // How many pixels of the row are drawn.
    int RowWidth(int y) const {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) n += (Pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
        return n;
    }
    // The pixel shows the pure colour: its full channels above 150, its empty ones below 100
    // (the 4 x 4 texture is filtered, more on one back-end than on the other).
    static ::testing::AssertionResult Is(std::uint32_t pixel, std::uint32_t colour) {
        const int got[3] = {Red(pixel), Green(pixel), Blue(pixel)};
        const int want[3] = {Red(colour), Green(colour), Blue(colour)};
        for (int i = 0; i < 3; ++i)
            if (want[i] != 0 ? got[i] <= 150 : got[i] >= 100)
                return ::testing::AssertionFailure() << std::hex << "pixel " << pixel << ", expected " << colour;
        return ::testing::AssertionSuccess();
    }
    // The camera on a circle of radius 10 about the sprite, at the angle (degrees), looking at it.
    void Orbit(float degrees) {
        const float a = degrees * 0.017453292f;
        cmd.PositionEnt(camera, 10.0f * std::sin(a), 0.0f, 10.0f - 10.0f * std::cos(a), 1);
        cmd.RotateEnt(camera, 0.0f, -degrees, 0.0f, 1);
    }

    std::string file;
    std::uintptr_t sprite = 0;
};

TEST_P(SpriteFrames, Mode1KeepsItsScreenRectangleWhileTheCameraOrbits) {
    Step();
    const Rect facing = Drawn();
    ASSERT_GT(facing.Width(), 8);
    EXPECT_EQ(facing.Width(), facing.Height()) << "a square";
    EXPECT_TRUE(Is(Pixel(facing.left + 2, kHeight / 2), kRed));
    EXPECT_TRUE(Is(Pixel(facing.right - 2, kHeight / 2), kBlue));
    Screenshot("sprite_mode1_ahead.png");
    for (float angle : {35.0f, 80.0f, -60.0f, 150.0f}) {
        Orbit(angle);
        Step();
        EXPECT_EQ(Drawn(), facing) << "camera at " << angle << " degrees";
        EXPECT_TRUE(Is(Pixel(facing.left + 2, kHeight / 2), kRed)) << angle;
        EXPECT_TRUE(Is(Pixel(facing.right - 2, kHeight / 2), kBlue)) << angle;
    }
    Screenshot("sprite_mode1_orbited.png");
}

TEST_P(SpriteFrames, Mode7DrawsAsMode1) {
    Orbit(50.0f);
    cmd.RotateEnt(sprite, 20.0f, 70.0f, 10.0f, 1);
    Step();
    const Rect mode1 = Drawn();
    const std::uint32_t left = Pixel(mode1.left + 2, kHeight / 2);
    cmd.SetSpriteViewMode(sprite, 7);
    Step();
    EXPECT_EQ(Drawn(), mode1);
    EXPECT_EQ(Pixel(mode1.left + 2, kHeight / 2), left);
}

TEST_P(SpriteFrames, Mode3StaysUprightWhileTheCameraPitches) {
    // The camera looks 60 degrees down at the sprite.
    cmd.RotateEnt(camera, 60.0f, 0.0f, 0.0f, 1);
    cmd.PositionEnt(sprite, 0.0f, -10.0f * std::sin(60.0f * 0.017453292f), 10.0f * std::cos(60.0f * 0.017453292f), 1);
    Step();
    const Rect facing = Drawn();
    EXPECT_NEAR(facing.Height(), facing.Width(), 1) << "mode 1 faces the camera";
    cmd.SetSpriteViewMode(sprite, 3);
    Step();
    const Rect upright = Drawn();
    Screenshot("sprite_mode3_pitched.png");
    // Upright, the quad is seen 60 degrees off its face: about half as high, and no narrower (its
    // upper edge, nearer the camera, is drawn wider than its lower one).
    EXPECT_GE(upright.Width(), facing.Width() - 1);
    EXPECT_GT(RowWidth(upright.top + 1), RowWidth(upright.bottom - 1));
    EXPECT_LT(upright.Height(), facing.Height() * 0.7);
    EXPECT_GT(upright.Height(), facing.Height() * 0.3);
}

TEST_P(SpriteFrames, Mode4FollowsTheEntitysOwnRotation) {
    cmd.RotateEnt(sprite, 0.0f, 60.0f, 0.0f, 1);
    Step();
    const Rect facing = Drawn();
    cmd.SetSpriteViewMode(sprite, 4);
    Step();
    const Rect turned = Drawn();
    Screenshot("sprite_mode4_turned.png");
    EXPECT_GE(turned.Height(), facing.Height() - 1) << "turned about the vertical axis";
    EXPECT_LT(turned.Width(), facing.Width() * 0.7) << "seen 60 degrees off its face";
    EXPECT_GT(turned.Width(), facing.Width() * 0.3);
}

TEST_P(SpriteFrames, AnAngleOf90TurnsTheTextureAQuarterTurn) {
    cmd.RotateSprite(sprite, 90.0f);
    Step();
    Step();  // a later tick: the stored angle alone
    const Rect r = Drawn();
    Screenshot("sprite_angle90.png");
    EXPECT_EQ(r.Width(), r.Height());
    const int cx = (r.left + r.right) / 2;
    // The quad's x axis now points up the screen: the red left half lies below, the blue above.
    EXPECT_TRUE(Is(Pixel(cx, r.bottom - 2), kRed));
    EXPECT_TRUE(Is(Pixel(cx, r.top + 2), kBlue));
    EXPECT_TRUE(Is(Pixel(r.left + 2, r.bottom - 2), kRed));
    EXPECT_TRUE(Is(Pixel(r.right - 2, r.top + 2), kBlue));
}

TEST_P(SpriteFrames, AChangeWithinTheTickBlendsFromThePreviousScaleAndAngle) {
    auto& mesh = *static_cast<geometry::MeshEntity*>(reinterpret_cast<scene::EntityRecord*>(sprite));
    Step();
    // Scale 2 and angle 0 stored in an earlier tick; this tick makes them 4 and 90.
    cmd.ScaleSprite(sprite, 4.0f, 4.0f);
    cmd.RotateSprite(sprite, 90.0f);
    ASSERT_EQ(mesh.frameStamps[scene::kStampSpriteScale], scene::FrameCounter());
    render::Matrix4x4 slots[render::core::kCameraSlots];
    for (auto& m : slots) render::Mat4Identity(m);
    SetDrawCameraMatrices(slots);
    SetDrawCamera(nullptr, &slots[render::core::kCameraView], &slots[render::core::kCameraProjection]);
    render::Mat4Identity(mesh.renderMatrix);
    mesh.renderMatrix(3, 2) = 10.0f;
    const float saved = render::facade::Frame().tweenFraction;
    struct Case {
        float fraction, scale, angle;
    };
    for (const Case c : {Case{0.0f, 2.0f, 0.0f}, Case{0.5f, 3.0f, 45.0f}, Case{1.0f, 4.0f, 90.0f}}) {
        render::facade::Frame().tweenFraction = c.fraction;
        ComputeSpriteRenderMatrix(mesh);
        const render::Matrix4x4& m = mesh.sprite.renderMatrix;
        const float a = c.angle * 0.017453292f;
        EXPECT_NEAR(m(0, 0), c.scale * std::cos(a), 1e-4) << c.fraction;
        EXPECT_NEAR(m(0, 1), c.scale * std::sin(a), 1e-4) << c.fraction;
        EXPECT_NEAR(m(1, 0), -c.scale * std::sin(a), 1e-4) << c.fraction;
        EXPECT_NEAR(m(3, 2), 10.0f, 1e-4) << "placed at the entity";
    }
    render::facade::Frame().tweenFraction = saved;
    ApplyDrawCamera();
}

INSTANTIATE_TEST_SUITE_P(Direct3D9, SpriteFrames, ::testing::Values(BackEnd::kD3D9), BackEndName);
INSTANTIATE_TEST_SUITE_P(Direct3D11, SpriteFrames, ::testing::Values(BackEnd::kD3D11), BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
