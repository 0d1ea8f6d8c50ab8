// What the player draws, read back from the pixels and kept as screenshots in the build folder: a
// red square moving across two frames with anti-aliased edges, linear and radial gradients, a
// clip's own timeline, colour transforms, outlines and the stage scaled to the surface.
#include <gtest/gtest.h>

#include "platform/swf/flash_player.h"
#include "tests/platform/swf/movie_writer.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::swf {
namespace {

using test::swf::Colour;
using test::swf::MovieWriter;
using test::swf::Place;
namespace win = platform::win;

// A pixel holds red in bits 16 to 23, green in bits 8 to 15 and blue in the low byte, so 0x00A000
// reads as green 160. The mask drops the top byte, which the checks on whole pixels also strip
// with 0xFFFFFF.
int R(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
int G(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
int B(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// Renders into a fresh surface, so nothing of an earlier frame can pass for the new one. A
// screenshot that cannot be written fails the test without ending it, and the caller still gets
// its pixels to check.
win::Surface Draw(FlashPlayer& player, int width, int height, const char* screenshot) {
    win::Surface surface(width, height);
    player.Render(surface);
    EXPECT_TRUE(test::WriteSurfacePng(surface, test::ScreenshotPath(screenshot))) << screenshot;
    return surface;
}

// The assertion returns from this helper only; a test whose movie fails to load still runs on to
// its own checks.
void Load(FlashPlayer& player, const MovieWriter& writer) {
    const std::vector<std::uint8_t> bytes = writer.Finish(true);
    ASSERT_EQ(player.LoadMovieBytes(bytes.data(), bytes.size()), S_OK);
}

TEST(FlashPixels, ARedSquareMovesAcrossTwoFramesWithSoftEdges) {
    MovieWriter writer(100, 60, 12, 2);
    writer.Background(255, 255, 255);
    writer.RectangleShape(1, 0, 0, 20, 20, Colour{255, 0, 0});
    Place place;
    place.character = 1;
    place.x = 10.5;  // half a pixel in: the edge columns are half covered
    place.y = 20;
    writer.PlaceObject(place);
    writer.ShowFrame();
    // With the character left at 0 and the depth at its default of 1, this moves the square
    // already placed instead of adding a second one.
    Place move;
    move.move = true;
    move.x = 60;
    move.y = 20;
    writer.PlaceObject(move);
    writer.ShowFrame();
    FlashPlayer player;
    Load(player, writer);

    const win::Surface first = Draw(player, 100, 60, "swf_square_frame0.png");
    // On frame 0 the square covers x from 10.5 to 30.5 and y from 20 to 40.
    EXPECT_EQ(first.At(20, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(first.At(70, 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(first.At(9, 30) & 0xFFFFFF, 0xFFFFFFu);
    // Column 10 is covered from 10.5 to 11 and column 30 from 30 to 30.5. Half red over white
    // keeps red at 255 and leaves green near 128.
    const std::uint32_t edge = first.At(10, 30);
    EXPECT_EQ(R(edge), 255);
    EXPECT_NEAR(G(edge), 128, 8) << "the left edge column is half red";
    EXPECT_NEAR(G(first.At(30, 30)), 128, 8) << "and so is the right one";

    player.Advance();
    const win::Surface second = Draw(player, 100, 60, "swf_square_frame1.png");
    EXPECT_EQ(second.At(20, 30) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(second.At(70, 30) & 0xFFFFFF, 0xFF0000u);
    // Placed on whole pixels, the square starts exactly at 60,20 and ends before 80,40, so its far
    // edges are exclusive.
    EXPECT_EQ(second.At(60, 20) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(second.At(80, 40) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(FlashPixels, LinearAndRadialGradientsRunBetweenTheirStops) {
    MovieWriter writer(200, 100, 12, 1);
    writer.GradientShape(1, 0, 0, 100, 100, false, {Colour{255, 0, 0}, Colour{0, 0, 255}});
    // This shape's own coordinates start at x 100, so placing it at 0,0 still puts it in the right
    // half of the stage.
    writer.GradientShape(2, 100, 0, 100, 100, true, {Colour{255, 255, 0}, Colour{0, 128, 0}});
    Place linear;
    linear.character = 1;
    writer.PlaceObject(linear);
    Place radial;
    radial.character = 2;
    // The linear gradient holds depth 1, so the second shape needs a depth of its own.
    radial.depth = 2;
    writer.PlaceObject(radial);
    writer.ShowFrame();
    FlashPlayer player;
    Load(player, writer);
    const win::Surface s = Draw(player, 200, 100, "swf_gradients.png");

    // Pixels are sampled near their middle: 1.5 of 100 pixels along, red is still about 251 and
    // blue about 4, hence limits instead of exact values.
    EXPECT_GT(R(s.At(1, 50)), 245);
    EXPECT_LT(B(s.At(1, 50)), 10);
    EXPECT_GT(B(s.At(98, 50)), 245);
    EXPECT_NEAR(R(s.At(50, 50)), 128, 6);
    EXPECT_NEAR(B(s.At(50, 50)), 128, 6);
    EXPECT_EQ(s.At(50, 10), s.At(50, 90)) << "a linear gradient is the same down a column";

    EXPECT_GT(R(s.At(150, 50)), 245) << "yellow at the centre";
    EXPECT_GT(G(s.At(150, 50)), 245);
    // The circle has its centre at 150,50 and a radius of 50. This corner is about 69 pixels away,
    // so it takes the last stop's colour.
    EXPECT_LT(R(s.At(101, 1)), 10) << "green beyond the radius";
    EXPECT_NEAR(G(s.At(101, 1)), 128, 4);
    EXPECT_NEAR(R(s.At(175, 50)), 128, 8) << "half way out";
}

TEST(FlashPixels, AClipPlaysItsOwnTimelineInsideAOneFrameMovie) {
    MovieWriter writer(100, 40, 12, 1);
    writer.RectangleShape(1, 0, 0, 20, 20, Colour{0, 160, 0});
    // The two frames shown before EndClip belong to the clip; the root gets a single frame from
    // the ShowFrame after it.
    writer.BeginClip(2, 2);
    Place square;
    square.character = 1;
    writer.PlaceObject(square);
    writer.ShowFrame();
    Place moved;
    moved.move = true;
    moved.x = 50;
    writer.PlaceObject(moved);
    writer.ShowFrame();
    writer.EndClip();
    Place clip;
    clip.character = 2;
    clip.name = "spinner";
    // The clip's offset adds to the square's: the square spans x 10 to 30 in the first clip frame
    // and 60 to 80 in the second.
    clip.x = 10;
    clip.y = 10;
    writer.PlaceObject(clip);
    writer.ShowFrame();
    FlashPlayer player;
    Load(player, writer);

    const win::Surface first = Draw(player, 100, 40, "swf_clip_frame0.png");
    EXPECT_EQ(first.At(20, 20) & 0xFFFFFF, 0x00A000u);
    EXPECT_EQ(first.At(70, 20) & 0xFFFFFF, 0xFFFFFFu);
    player.Advance();
    const win::Surface second = Draw(player, 100, 40, "swf_clip_frame1.png");
    EXPECT_EQ(second.At(20, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(second.At(70, 20) & 0xFFFFFF, 0x00A000u) << "the clip's second frame, at the clip's place";
    // The root has only frame 0 to be on, while the clip has moved to its second. Starting from -1
    // shows that the call really wrote the number.
    long root = -1;
    player.get_FrameNum(&root);
    EXPECT_EQ(root, 0);
}

TEST(FlashPixels, ColourTransformsOutlinesAndScaling) {
    MovieWriter writer(100, 50, 12, 1);
    // The outline is centred on the edge, 2 pixels to each side. With the shape at x 10 it covers
    // columns 8 to 11, and plain fill starts at column 12.
    writer.RectangleShape(1, 0, 0, 20, 20, Colour{255, 0, 0}, 4, Colour{0, 255, 0});
    Place blue;  // red turned blue: red times 0, blue plus 255
    blue.character = 1;
    blue.x = 10;
    blue.y = 15;
    blue.hasColours = true;
    // The channels not set here keep a factor of 1, so the transform turns the fill from 255,0,0
    // to 0,0,255 and the outline from 0,255,0 to 0,255,255.
    blue.multiply[0] = 0;
    blue.add[2] = 255;
    writer.PlaceObject(blue);
    Place faint;  // half transparent
    faint.character = 1;
    faint.depth = 2;
    faint.x = 60;
    faint.y = 15;
    faint.hasColours = true;
    faint.multiply[3] = 0.5;
    writer.PlaceObject(faint);
    writer.ShowFrame();
    FlashPlayer player;
    Load(player, writer);
    const win::Surface s = Draw(player, 100, 50, "swf_colours.png");
    EXPECT_EQ(s.At(20, 25) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s.At(10, 25) & 0xFFFFFF, 0x00FFFFu) << "the green outline, 4 pixels wide across the edge, made cyan";
    EXPECT_EQ(s.At(8, 25) & 0xFFFFFF, 0x00FFFFu);
    EXPECT_EQ(s.At(13, 25) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(R(s.At(70, 25)), 255) << "half-transparent red over white";
    EXPECT_NEAR(G(s.At(70, 25)), 128, 1);
    // Two layers meet here: the half-red fill over white gives about 255,128,128, and the
    // half-green outline over that gives about 127,191 in red and green.
    EXPECT_NEAR(R(s.At(60, 25)), 127, 1) << "the faint green outline over the faint fill";
    EXPECT_NEAR(G(s.At(60, 25)), 191, 1);

    // Twice the surface: the stage is scaled to fit and centred.
    const win::Surface big = Draw(player, 200, 140, "swf_colours_scaled.png");
    // The scale is the smaller of 200/100 and 140/50, so 2. The stage becomes 200 by 100 with
    // bands of 20 above and below, and stage point 20,25 lands on 40,70.
    EXPECT_EQ(big.At(40, 70) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(big.At(40, 10) & 0xFFFFFF, 0xFFFFFFu) << "the band above the centred stage";
}

}  // namespace
}  // namespace orv::platform::swf
