// Pixel rules of the aliased drawing calls: which pixels a rectangle, line, ellipse and fill reach.
#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"

namespace orv::platform::win::canvas_tests {
namespace {

// Draws small shapes with the GDI calls on a fresh canvas and checks single pixels on both sides
// of an edge, so an outline or fill that is one pixel off fails. ExpectProbes compares a list of
// points with their expected colours, and a mismatch lets the remaining points still be checked.
// The later tests turn to the state behind the drawing: origins, brush tiling, when an object may
// be deleted, and saving and restoring a device context. An object must be deselected before it is
// deleted, which is why the tests put the old one back first.
struct Probe {
    int x, y;
    COLORREF colour;
};

void ExpectProbes(const Canvas& canvas, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
}

TEST(ShapesTest, RectangleLeavesOutItsRightAndBottomEdges) {
    Canvas canvas(12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    // The box spans columns 2 to 7 and rows 3 to 8, since right 8 and bottom 9 are exclusive. The
    // one-pixel outline lies on those outermost columns and rows.
    ASSERT_TRUE(Rectangle(canvas.dc, 2, 3, 8, 9));
    ExpectProbes(canvas, {{2, 3, kBlack},
                          {7, 3, kBlack},
                          {2, 8, kBlack},
                          {7, 8, kBlack},  // outline
                          {3, 4, kRed},
                          {6, 7, kRed},  // inside
                          {8, 3, kWhite},
                          {2, 9, kWhite},
                          {1, 3, kWhite},
                          {2, 2, kWhite}});  // outside
    // With the null pen the filled area loses its last column and row.
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    HBRUSH blue = CreateSolidBrush(kBlue);
    SelectObject(canvas.dc, blue);
    ASSERT_TRUE(Rectangle(canvas.dc, 2, 3, 8, 9));
    // The second rectangle fills columns 2 to 6 and rows 3 to 7, so (7, 3) and (2, 8) still show
    // the black outline of the first call.
    ExpectProbes(canvas, {{2, 3, kBlue}, {6, 7, kBlue}, {7, 3, kBlack}, {2, 8, kBlack}});
    // Putting the first brush back releases blue. Red was released when blue replaced it, so both
    // deletions below must succeed.
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
    EXPECT_TRUE(DeleteObject(blue));
}

TEST(ShapesTest, FillRectCoversLeftTopUpToRightBottom) {
    Canvas canvas(8, 8);
    RECT r{1, 2, 4, 6};
    HBRUSH red = CreateSolidBrush(kRed);
    ASSERT_TRUE(FillRect(canvas.dc, &r, red));
    // The filled area is columns 1 to 3 and rows 2 to 5. (3, 5) is its last pixel, and (4, 2) and
    // (1, 6) are the first ones past it.
    ExpectProbes(canvas, {{1, 2, kRed}, {3, 5, kRed}, {4, 2, kWhite}, {1, 6, kWhite}, {0, 2, kWhite}});
    // A system colour as a class brush: (HBRUSH)(COLOR_BTNFACE + 1).
    RECT all{0, 0, 8, 8};
    ASSERT_TRUE(FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1))));
    EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_BTNFACE));
    DeleteObject(red);
}

// The drawn points are samples that include the first point and the last one laid, not the full
// list of pixels.
struct LineCase {
    const char* name;
    POINT from, to;
    std::vector<POINT> drawn;
    POINT notDrawn;  // the last point
};

TEST(ShapesTest, LineLeavesOutItsLastPoint) {
    const LineCase cases[] = {
        {"horizontal", {1, 1}, {5, 1}, {{1, 1}, {4, 1}}, {5, 1}},
        {"vertical up", {2, 6}, {2, 2}, {{2, 6}, {2, 3}}, {2, 2}},
        {"diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {3, 3}}, {4, 4}},
        {"leftwards", {6, 5}, {1, 5}, {{6, 5}, {2, 5}}, {1, 5}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 8);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        ASSERT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
        for (const POINT& p : c.drawn) EXPECT_EQ(canvas.At(p.x, p.y), kBlack) << p.x << "," << p.y;
        EXPECT_EQ(canvas.At(c.notDrawn.x, c.notDrawn.y), kWhite);
        // The current position moved to the end: the next line starts there.
        POINT at{};
        // MoveToEx hands back the position it replaces, which is how the end of the line is read
        // here.
        MoveToEx(canvas.dc, 0, 0, &at);
        EXPECT_EQ(at.x, c.to.x);
        EXPECT_EQ(at.y, c.to.y);
    }
}

TEST(ShapesTest, EllipseStaysInsideItsBoxAndFillsItsMiddle) {
    Canvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, red);
    // The box covers columns 2 to 13 and rows 4 to 11, so the outline touches x = 2 and 13 and y =
    // 4 and 11.
    ASSERT_TRUE(Ellipse(canvas.dc, 2, 4, 14, 12));
    ExpectProbes(canvas, {{8, 8, kRed},  // centre
                          {2, 8, kBlack},
                          {13, 8, kBlack},
                          {8, 4, kBlack},
                          {8, 11, kBlack},  // extremes
                          {14, 8, kWhite},
                          {8, 12, kWhite},  // right and bottom edges are out
                          {2, 4, kWhite},
                          {13, 11, kWhite}});  // corners are outside the ellipse
    SelectObject(canvas.dc, oldBrush);
    DeleteObject(red);
}

TEST(ShapesTest, WidePenStraddlesTheOutline) {
    Canvas canvas(16, 16);
    HPEN pen = CreatePen(PS_SOLID, 3, kBlue);
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(Rectangle(canvas.dc, 4, 4, 12, 12));
    // The outline runs along column 4 on the left and column 11 on the right. Three pixels centred
    // there cover columns 3 to 5 and 10 to 12, so (12, 6) is blue although the box ends at 11. The
    // null brush leaves (6, 6) white.
    ExpectProbes(canvas, {{3, 6, kBlue}, {5, 6, kBlue}, {6, 6, kWhite}, {2, 6, kWhite}, {12, 6, kBlue}});
    SelectObject(canvas.dc, oldPen);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(ShapesTest, WindowOriginMovesWhatIsDrawn) {
    Canvas canvas(8, 8);
    SetWindowOrgEx(canvas.dc, 10, 20, nullptr);
    // Logical (12, 23) less the origin (10, 20) is pixel (2, 3). SetPixel returns the colour it
    // set.
    EXPECT_EQ(SetPixel(canvas.dc, 12, 23, kRed), kRed);
    SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
    EXPECT_EQ(canvas.At(2, 3), kRed);
    EXPECT_EQ(SetPixel(canvas.dc, 8, 0, kRed), CLR_INVALID);  // off the bitmap
}

TEST(ShapesTest, PatternBrushTilesFromTheBrushOrigin) {
    // Bitmap pixels are 0x00RRGGBB, while a COLORREF keeps red in its lowest byte, so 0x00FF0000
    // here is what kRed names.
    const std::uint32_t tile[4] = {0x00FF0000, 0x000000FF, 0x000000FF, 0x00FF0000};  // red, blue / blue, red
    HBITMAP pattern = CreateBitmap(2, 2, 1, 32, tile);
    HBRUSH brush = CreatePatternBrush(pattern);
    ASSERT_NE(brush, nullptr);
    DeleteObject(pattern);  // the brush keeps its own copy
    Canvas canvas(6, 6);
    RECT r{1, 1, 5, 5};
    FillRect(canvas.dc, &r, brush);
    // With the brush origin at (0, 0), pixel (x, y) takes tile[(y % 2) * 2 + x % 2]. For example
    // (2, 1) takes tile[2], blue, and (4, 4) takes tile[0], red.
    ExpectProbes(canvas, {{2, 2, kRed}, {3, 2, kBlue}, {1, 1, kRed}, {2, 1, kBlue}, {4, 4, kRed}, {0, 0, kWhite}});
    DeleteObject(brush);
}

TEST(ShapesTest, SelectedObjectsAreNotDeleted) {
    Canvas canvas(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    // Deletion is refused while the pen is selected, and the refusal must leave the pen intact, as
    // the line drawn next shows.
    EXPECT_FALSE(DeleteObject(pen));
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    EXPECT_EQ(canvas.At(1, 0), kRed);  // still usable
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));                       // gone
    // Deleting a stock object reports success but has no effect, so the same handle can still be
    // selected afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects stay
    EXPECT_NE(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(ShapesTest, ABitmapLivesInOneDeviceContextAtATime) {
    Canvas canvas(4, 4);
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas has its bitmap selected into its own device context, so a second one must refuse
    // it, and so must DeleteObject.
    EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.bitmap));
    DeleteDC(other);
}

TEST(ShapesTest, SaveAndRestoreBringBackObjectsAndOrigins) {
    Canvas canvas(8, 8);
    HBRUSH red = CreateSolidBrush(kRed);
    const int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    // SelectObject returns the brush that was current when the state was saved, which is the one
    // RestoreDC has to bring back.
    HGDIOBJ before = SelectObject(canvas.dc, red);
    SetWindowOrgEx(canvas.dc, 3, 3, nullptr);
    SetTextColor(canvas.dc, kBlue);
    EXPECT_FALSE(DeleteObject(red));
    // -1 names the most recently saved state. Restoring it also deselects red, which is why the
    // deletion refused above succeeds below.
    ASSERT_TRUE(RestoreDC(canvas.dc, -1));
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), before);
    EXPECT_EQ(GetTextColor(canvas.dc), kBlack);
    POINT origin{};
    GetWindowOrgEx(canvas.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_TRUE(DeleteObject(red));
    // Level 1 was used up by the restore above, so naming it again fails.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
