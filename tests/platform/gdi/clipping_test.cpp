// Clip regions of device contexts: excluded and intersected rectangles, regions, and what
// SaveDC/RestoreDC keep.
#include "platform/gdi/clipping.h"

#include <gtest/gtest.h>

#include "platform/win/painting/region.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace orv::platform::win::canvas_tests {
namespace {

// Each test changes a clip region, floods the canvas with FillAll and reads the bitmap to see
// which pixels the region held back. Canvas::At ignores clipping, so it can look at pixels that
// GetPixel refuses. FillAll fills a square from logical (0, 0), so a test that moves the window
// origin has to put it back before filling.
void FillAll(HDC dc, COLORREF colour, int size) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

TEST(ClippingTest, ExcludedRectangleIsLeftAlone) {
    Canvas canvas(10, 10);
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 2, 2, 5, 5), COMPLEXREGION);
    FillAll(canvas.dc, kRed, 10);
    EXPECT_EQ(canvas.At(2, 2), kWhite);
    EXPECT_EQ(canvas.At(4, 4), kWhite);
    EXPECT_EQ(canvas.At(5, 5), kRed);
    EXPECT_EQ(canvas.At(1, 3), kRed);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), CLR_INVALID);  // clipped away
    EXPECT_EQ(GetPixel(canvas.dc, 1, 3), kRed);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    // The hole lies inside the surface, so the bounding box keeps its full width although the
    // region is complex.
    EXPECT_EQ(box.right, 10);
}

TEST(ClippingTest, IntersectionAndRegionsNarrowDrawing) {
    Canvas canvas(10, 10);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 1, 1, 6, 6), SIMPLEREGION);
    HRGN region = CreateRectRgn(4, 4, 9, 9);
    // Intersecting with the earlier rectangle would leave only (4, 4) to (6, 6) and keep (8, 8)
    // white.
    EXPECT_EQ(SelectClipRgn(canvas.dc, region), SIMPLEREGION);  // replaces the clip region
    FillAll(canvas.dc, kBlue, 10);
    EXPECT_EQ(canvas.At(1, 1), kWhite);
    EXPECT_EQ(canvas.At(8, 8), kBlue);
    EXPECT_EQ(canvas.At(9, 9), kWhite);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 1);
    EXPECT_TRUE(EqualRgn(copy, region));
    // A null region removes the clip region, after which GetClipRgn reports 0 instead of 1.
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetClipRgn(canvas.dc, copy), 0);
    DeleteObject(region);
    DeleteObject(copy);
}

TEST(ClippingTest, ClipRegionFollowsSaveAndRestore) {
    Canvas canvas(10, 10);
    SaveDC(canvas.dc);
    ExcludeClipRect(canvas.dc, 0, 0, 5, 10);
    EXPECT_FALSE(PtVisible(canvas.dc, 1, 1));
    RestoreDC(canvas.dc, -1);
    EXPECT_TRUE(PtVisible(canvas.dc, 1, 1));
    FillAll(canvas.dc, kRed, 10);
    EXPECT_EQ(canvas.At(1, 1), kRed);
}

TEST(ClippingTest, ClipRectanglesAreLogicalAndTheRegionIsDevice) {
    Canvas canvas(10, 10);
    SetWindowOrgEx(canvas.dc, 5, 0, nullptr);  // logical x 5 is device x 0
    ExcludeClipRect(canvas.dc, 5, 0, 7, 10);   // device columns 0 and 1
    // The excluded columns were turned into device coordinates when the call was made, so moving
    // the origin back does not shift them.
    SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
    FillAll(canvas.dc, kRed, 10);
    EXPECT_EQ(canvas.At(1, 5), kWhite);
    EXPECT_EQ(canvas.At(2, 5), kRed);
    RECT test{0, 0, 2, 10};
    EXPECT_FALSE(RectVisible(canvas.dc, &test));
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
