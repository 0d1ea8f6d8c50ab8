// Primitives and a sprite drawn end to end on both back-ends: one of each builder's meshes, coloured
// and lit by the default light, and a sprite showing an image file, in front of the default camera.
// The frame shows each of them where it stands, and leaves a screenshot.
#include <string>

#include "tests/pipeline/frame/frame_fixture.h"
#include "tests/support/builders/image_files.h"
#include "tests/support/system/disk_files.h"
#include "tests/support/system/scratch_folder.h"

namespace orv::pipeline::test {
namespace {

using PrimitivesFrame = FrameTest;

TEST_P(PrimitivesFrame, EachPrimitiveAndASpriteShowWhereTheyStand) {
    cmd.SetViewportColor(cmd.GetDefaultViewport(window), 0x000000);
    const std::uintptr_t light = cmd.GetDefaultLight(0);
    cmd.RotateEnt(light, 0, 0, 0, 1);  // shining along +z, onto the fronts

    // Colours are 0x00BBGGRR.
    const struct {
        std::uintptr_t mesh;
        float x, y;
        std::int32_t colour;
    } shapes[] = {
        {cmd.MakeSphere(16, 0), -1.3f, 0.7f, 0x0000FF},           {cmd.MakeCube_224(2, 0), 0.0f, 0.7f, 0x00FF00},
        {cmd.MakeCylinder(16, 0), 1.3f, 0.7f, 0xFF0000},          {cmd.MakeCone(16, 0), -1.3f, -0.7f, 0x00FFFF},
        {cmd.MakePlane(1.0f, 1.0f, 2, 0), 0.0f, -0.7f, 0xFFFF00},
    };
    for (const auto& s : shapes) {
        ASSERT_NE(s.mesh, 0u);
        cmd.PositionEnt(s.mesh, s.x, s.y, 4.0f, 1);
        cmd.SetEntColor(s.mesh, s.colour, 1);
    }
    cmd.RotateEnt(shapes[2].mesh, -30.0f, 0, 0, 1);  // the cylinder tipped towards the camera
    cmd.RotateEnt(shapes[4].mesh, -90.0f, 0, 0, 1);  // the plane stood up to face the camera

    // A sprite of a 4 x 4 image, white left half and magenta right half.
    const orv::test::ScratchFolder folder;  // goes with the image when the test ends, passed or failed
    orv::test::Picture picture{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) picture.argb.push_back(x < 2 ? 0xFFFFFFFFu : 0xFFFF00FFu);
    const std::string file = folder.File("half.png");
    orv::test::WriteDisk(file, orv::test::PngFile(picture));
    const std::uintptr_t sprite = cmd.LoadSprite(file.c_str(), 0, 0);
    ASSERT_NE(sprite, 0u);
    cmd.PositionEnt(sprite, 1.3f, -0.7f, 5.0f, 1);

    Step();
    Screenshot("primitives_and_sprite.png");
    EXPECT_EQ(Pixel(1, 1), 0u) << "the background";
    // Every pixel classed by which channels are clearly on; each colour's pixels counted and their
    // centre found. Colours as 0x00RRGGBB bits: red 4, green 2, blue 1.
    struct Found {
        int count = 0;
        double x = 0.0, y = 0.0;
    } found[8];
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t c = Pixel(x, y);
            const int channels[3] = {Red(c), Green(c), Blue(c)};
            int bits = 0;
            bool clear = true;
            for (int ch = 0; ch < 3; ++ch) {
                if (channels[ch] > 80) bits |= 4 >> ch;
                if (channels[ch] > 40 && channels[ch] <= 80) clear = false;
            }
            if (!clear || bits == 0) continue;
            Found& f = found[bits];
            ++f.count;
            f.x += x;
            f.y += y;
        }
    }
    for (Found& f : found) {
        if (f.count == 0) continue;
        f.x /= f.count;
        f.y /= f.count;
    }
    // Colour bits of each shape (its 0x00BBGGRR colour read as red 4, green 2, blue 1), and the side
    // of the centre it stands on: -1 left or up, 0 middle, 1 right or down.
    const struct {
        int bits;
        int column;
        int row;
        const char* what;
    } expected[] = {
        {4, -1, -1, "red sphere"},
        {2, 0, -1, "green cube"},
        {1, 1, -1, "blue cylinder"},
        {6, -1, 1, "yellow cone"},
        {3, 0, 1, "cyan plane"},
        {5, 1, 1, "magenta half of the sprite"},
        {7, 1, 1, "white half of the sprite"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.what);
        const Found& f = found[e.bits];
        EXPECT_GT(f.count, 6);
        const auto side = [](double at, double centre) { return at < centre - 3 ? -1 : at > centre + 3 ? 1 : 0; };
        EXPECT_EQ(side(f.x, kWidth / 2.0), e.column) << f.x;
        EXPECT_EQ(side(f.y, kHeight / 2.0), e.row) << f.y;
    }
    EXPECT_LT(found[7].x, found[5].x) << "the image's white left half shows on the left";
    for (const auto& s : shapes) cmd.KillEnt(s.mesh);
    cmd.KillEnt(sprite);
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, PrimitivesFrame, ::testing::Values(BackEnd::kD3D9, BackEnd::kD3D11),
                         BackEndName);

}  // namespace
}  // namespace orv::pipeline::test
