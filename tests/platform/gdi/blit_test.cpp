// Copies between device contexts: every named raster operation, scaling, overlapping copies and
// copies from outside the source.
#include "platform/gdi/blit.h"

#include <gtest/gtest.h>

#include "platform/gdi/draw_state.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace orv::platform::win::canvas_tests {
namespace {

// Draws small known colours through BitBlt, StretchBlt and DrawState, then reads single pixels
// back with Canvas::At to see where each source pixel landed. Every test builds its own canvases,
// which start white, so outside the raster operation table a pixel that is still white shows where
// no copy reached. Brushes are created and deleted by hand around the calls, while the canvases
// free their own device contexts and bitmaps.
constexpr COLORREF kSource = RGB(0xF0, 0xCC, 0x55);
constexpr COLORREF kDest = RGB(0x3C, 0xAA, 0x0F);
// Together the three colours contain all eight combinations of a pattern, source and destination
// bit, so two operations with different truth tables cannot give the same result. In blue, 0xE7,
// 0x55 and 0x0F give 1, 1, 1 at bit 0 and 1, 0, 1 at bit 1.
constexpr COLORREF kPattern = RGB(0x81, 0x18, 0xE7);
// Inverting a colour also sets its top byte, which RGB leaves at zero, so inverted values are cut
// to 24 bits: ~kDest & kMask is RGB(0xC3, 0x55, 0xF0).
constexpr COLORREF kMask = 0x00FFFFFF;

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;
};

TEST(BlitTest, RasterOperationsCombineSourceDestinationAndBrush) {
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, kSource},
        {"SRCPAINT", SRCPAINT, kSource | kDest},
        {"SRCAND", SRCAND, kSource & kDest},
        {"SRCINVERT", SRCINVERT, kSource ^ kDest},
        {"SRCERASE", SRCERASE, kSource & (~kDest & kMask)},
        {"NOTSRCCOPY", NOTSRCCOPY, ~kSource & kMask},
        {"NOTSRCERASE", NOTSRCERASE, ~(kSource | kDest) & kMask},
        {"MERGECOPY", MERGECOPY, kPattern & kSource},
        {"MERGEPAINT", MERGEPAINT, (~kSource & kMask) | kDest},
        {"PATCOPY", PATCOPY, kPattern},
        {"PATPAINT", PATPAINT, kPattern | (~kSource & kMask) | kDest},
        {"PATINVERT", PATINVERT, kPattern ^ kDest},
        {"DSTINVERT", DSTINVERT, ~kDest & kMask},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, kMask},
    };
    Canvas source(4, 4);
    RECT all{0, 0, 4, 4};
    HBRUSH s = CreateSolidBrush(kSource), d = CreateSolidBrush(kDest), p = CreateSolidBrush(kPattern);
    FillRect(source.dc, &all, s);
    for (const RopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas dest(4, 4);
        FillRect(dest.dc, &all, d);
        // The pattern operations take their brush from the device context, not from an argument.
        // It is selected out again below, because a brush must not be deleted while selected.
        HGDIOBJ old = SelectObject(dest.dc, p);
        ASSERT_TRUE(BitBlt(dest.dc, 1, 1, 2, 2, source.dc, 0, 0, c.rop));
        EXPECT_EQ(dest.At(1, 1), c.expected);
        EXPECT_EQ(dest.At(2, 2), c.expected);
        EXPECT_EQ(dest.At(3, 3), kDest);  // outside the copied area
        SelectObject(dest.dc, old);
    }
    DeleteObject(s);
    DeleteObject(d);
    DeleteObject(p);
}

TEST(BlitTest, OverlappingCopyWithinOneBitmapReadsThePixelsAsTheyWere) {
    Canvas canvas(6, 1);
    const COLORREF colours[6] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0), RGB(6, 0, 0)};
    for (int x = 0; x < 6; ++x) SetPixel(canvas.dc, x, 0, colours[x]);
    // Columns 0 to 4 move one to the right over themselves. Copying in place from left to right
    // would read pixels already overwritten and spread colours[0] across the row.
    ASSERT_TRUE(BitBlt(canvas.dc, 1, 0, 5, 1, canvas.dc, 0, 0, SRCCOPY));
    for (int x = 1; x < 6; ++x) EXPECT_EQ(canvas.At(x, 0), colours[x - 1]) << x;
}

TEST(BlitTest, PixelsFromOutsideTheSourceLeaveTheDestination) {
    Canvas source(2, 2), dest(4, 4);
    RECT all{0, 0, 2, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(source.dc, &all, red);
    // Destination (x, y) reads source (x - 1, y - 1), so only 1 and 2 fall inside the 2 x 2
    // source; 0 would read -1 and 3 would read 2.
    ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 4, 4, source.dc, -1, -1, SRCCOPY));
    EXPECT_EQ(dest.At(0, 0), kWhite);
    EXPECT_EQ(dest.At(1, 1), kRed);
    EXPECT_EQ(dest.At(2, 2), kRed);
    EXPECT_EQ(dest.At(3, 3), kWhite);
    DeleteObject(red);
}

TEST(BlitTest, StretchScalesAndMirrors) {
    Canvas source(2, 1), dest(4, 2);
    SetPixel(source.dc, 0, 0, kRed);
    SetPixel(source.dc, 1, 0, kBlue);
    ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(dest.At(0, 0), kRed);
    EXPECT_EQ(dest.At(1, 1), kRed);
    EXPECT_EQ(dest.At(2, 0), kBlue);
    EXPECT_EQ(dest.At(3, 1), kBlue);
    // A width of -4 from column 3 runs back to column 0, so the red source column now lands on the
    // right, over the first copy.
    ASSERT_TRUE(StretchBlt(dest.dc, 3, 0, -4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));  // mirrored
    EXPECT_EQ(dest.At(0, 0), kBlue);
    EXPECT_EQ(dest.At(3, 0), kRed);
}

TEST(BlitTest, ACopyNeedsASourceOnlyWhenItsOperationReadsOne) {
    Canvas dest(2, 2);
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 2, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_EQ(dest.At(1, 1), kBlack);
}

TEST(BlitTest, DrawStateCopiesABitmapAtItsNaturalSizeCutToTheExtent) {
    // A 3 x 2 bitmap, red with a blue bottom-right pixel, kept selected in its own device context.
    Canvas image(3, 2);
    RECT all{0, 0, 3, 2};
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(image.dc, &all, red);
    DeleteObject(red);
    SetPixel(image.dc, 2, 1, kBlue);
    const LPARAM bitmap = reinterpret_cast<LPARAM>(image.bitmap);
    const struct {
        int width, height;
        // A zero extent means the bitmap's own size on that axis alone, and a larger one does not
        // enlarge it: {0, 1} draws 3 x 1 pixels, ending at (1 + 3 - 1, 1 + 1 - 1) = (3, 1).
        int lastX, lastY;  // the drawn pixel farthest from the corner (1, 1)
    } cases[] = {{0, 0, 3, 2}, {2, 1, 2, 1}, {10, 10, 3, 2}, {0, 1, 3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Canvas dest(8, 8);
        ASSERT_TRUE(DrawState(dest.dc, nullptr, nullptr, bitmap, 0, 1, 1, c.width, c.height, DST_BITMAP | DSS_NORMAL));
        EXPECT_EQ(dest.At(1, 1), kRed);
        EXPECT_NE(dest.At(c.lastX, c.lastY), kWhite);
        EXPECT_EQ(dest.At(c.lastX + 1, c.lastY), kWhite);
        EXPECT_EQ(dest.At(c.lastX, c.lastY + 1), kWhite);
        // The blue pixel (2, 1) of the image lands on (3, 2), so it shows only when neither axis
        // was cut.
        EXPECT_EQ(dest.At(3, 2) == kBlue, c.lastX == 3 && c.lastY == 2);
    }
    Canvas dest(8, 8);
    EXPECT_FALSE(DrawState(dest.dc, nullptr, nullptr, bitmap, 0, 0, 0, 0, 0, DST_ICON));
    EXPECT_FALSE(DrawState(dest.dc, nullptr, nullptr, bitmap, 0, 0, 0, 0, 0, DST_BITMAP | 0x0020));  // disabled look
    EXPECT_FALSE(DrawState(dest.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(dest.dc), 0, 0, 0, 0, 0, DST_BITMAP));
    EXPECT_EQ(dest.At(0, 0), kWhite);
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
