// Caption buttons: the glyph of each button (pixels that must and must not be drawn), the pushed
// and inactive looks, and the calls that draw nothing.
#include "platform/gdi/frame_controls.h"

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::canvas_tests {
namespace {

// A 16 x 14 button at (10, 10) of a white canvas: its glyph box is 9 x 8 at (3, 3) of the button.
constexpr int kLeft = 10, kTop = 10;

struct Probe {
    int x, y;  // relative to the button
    int colourIndex;
};

struct GlyphCase {
    const char* name;
    UINT state;
    std::vector<Probe> probes;
};

COLORREF AtButton(const Canvas& canvas, int x, int y) { return canvas.At(kLeft + x, kTop + y); }

TEST(FrameControlTest, CaptionButtonsDrawTheirGlyphs) {
    const int text = COLOR_BTNTEXT, face = COLOR_BTNFACE;
    const GlyphCase cases[] = {
        {"close",
         DFCS_CAPTIONCLOSE,
         {{3, 3, text},
          {4, 3, text},
          {7, 7, text},
          {11, 3, text},
          {3, 10, text},
          {7, 3, face},
          {3, 7, face},
          {11, 7, face}}},
        {"minimise", DFCS_CAPTIONMIN, {{4, 9, text}, {9, 10, text}, {4, 3, face}, {7, 7, face}, {3, 10, face}}},
        {"maximise",
         DFCS_CAPTIONMAX,
         {{3, 3, text}, {11, 4, text}, {3, 7, text}, {11, 7, text}, {7, 10, text}, {7, 7, face}, {7, 5, face}}},
        {"restore",
         DFCS_CAPTIONRESTORE,
         {{7, 4, text},
          {11, 4, text},
          {3, 6, text},
          {8, 9, text},
          {5, 10, text},
          {4, 4, face},
          {5, 9, face},
          {10, 6, face}}},
        {"pushed close",
         DFCS_CAPTIONCLOSE | DFCS_PUSHED,
         {{4, 4, text}, {8, 8, text}, {3, 3, face}, {0, 0, COLOR_3DDKSHADOW}, {15, 13, COLOR_BTNHIGHLIGHT}}},
        {"inactive close",
         DFCS_CAPTIONCLOSE | DFCS_INACTIVE,
         {{3, 3, COLOR_BTNSHADOW}, {12, 11, COLOR_BTNHIGHLIGHT}, {7, 3, face}}},
        {"inactive minimise", DFCS_CAPTIONMIN | DFCS_INACTIVE, {{4, 9, COLOR_BTNSHADOW}, {10, 11, COLOR_BTNHIGHLIGHT}}},
    };
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 40);
        RECT button{kLeft, kTop, kLeft + 16, kTop + 14};
        ASSERT_TRUE(DrawFrameControl(canvas.dc, &button, DFC_CAPTION, c.state));
        for (const Probe& p : c.probes)
            EXPECT_EQ(AtButton(canvas, p.x, p.y), GetSysColor(p.colourIndex)) << p.x << "," << p.y;
        // The raised edge (unless pushed) and nothing outside the button.
        if (!(c.state & DFCS_PUSHED)) {
            EXPECT_EQ(AtButton(canvas, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
            EXPECT_EQ(AtButton(canvas, 15, 13), GetSysColor(COLOR_3DDKSHADOW));
            EXPECT_EQ(AtButton(canvas, 14, 12), GetSysColor(COLOR_BTNSHADOW));
        }
        EXPECT_EQ(AtButton(canvas, 16, 5), kWhite);
        EXPECT_EQ(AtButton(canvas, 5, 14), kWhite);
        EXPECT_EQ(AtButton(canvas, -1, 5), kWhite);
    }
}

TEST(FrameControlTest, GlyphGrowsWithTheButton) {
    // An 18 x 18 button (the caption buttons the skin draws): a 10-row glyph box at (3, 4).
    Canvas canvas(40, 40);
    RECT button{kLeft, kTop, kLeft + 18, kTop + 18};
    ASSERT_TRUE(DrawFrameControl(canvas.dc, &button, DFC_CAPTION, DFCS_CAPTIONMAX));
    EXPECT_EQ(AtButton(canvas, 3, 4), kBlack);
    EXPECT_EQ(AtButton(canvas, 13, 13), kBlack);
    EXPECT_EQ(AtButton(canvas, 8, 9), GetSysColor(COLOR_BTNFACE));
}

TEST(FrameControlTest, OtherControlsAndButtonsDrawNothing) {
    Canvas canvas(20, 20);
    RECT button{0, 0, 16, 14};
    EXPECT_FALSE(DrawFrameControl(canvas.dc, &button, 2, DFCS_CAPTIONCLOSE));  // a menu glyph
    EXPECT_FALSE(DrawFrameControl(canvas.dc, &button, DFC_CAPTION, 4));        // a help button
    EXPECT_FALSE(DrawFrameControl(canvas.dc, nullptr, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    EXPECT_FALSE(DrawFrameControl(nullptr, &button, DFC_CAPTION, DFCS_CAPTIONCLOSE));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
}

TEST(FrameControlTest, ButtonsPicture) {
    // Every button in every look, four times the size, for a person to look at.
    Canvas strip(4 * 18, 3 * 16);
    const UINT looks[3] = {0, DFCS_PUSHED, DFCS_INACTIVE};
    for (int row = 0; row < 3; ++row)
        for (UINT button = 0; button <= DFCS_CAPTIONRESTORE; ++button) {
            RECT r{static_cast<LONG>(button) * 18 + 1, row * 16 + 1, static_cast<LONG>(button) * 18 + 17,
                   row * 16 + 15};
            DrawFrameControl(strip.dc, &r, DFC_CAPTION, button | looks[row]);
        }
    const Surface& small = strip.Pixels();
    Surface big(small.width * 4, small.height * 4);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x) big.Row(y)[x] = small.At(x / 4, y / 4);
    EXPECT_TRUE(test::WriteSurfacePng(big, test::ScreenshotPath("caption_buttons.png")));
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
