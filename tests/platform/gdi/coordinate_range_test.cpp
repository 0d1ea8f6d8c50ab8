// Points, extents and origins at the ends of an int's range: each call works its edges out past the
// range where they fall there, so it draws what lands on the surface and nothing else, in time
// bounded by the surface.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi/blit.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/frame_controls.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/text.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace orv::platform::win::canvas_tests {
namespace {

// Runs each drawing call with coordinates at the ends of the int range on a 16 x 16 canvas and
// counts the red pixels it leaves. A table holds the cases; the loop gives each one a fresh white
// destination and a 4 x 4 red source, sets the destination's window origin, runs the case and
// compares the count. The cases also check return values themselves, since several of them are
// expected to succeed while drawing nothing.
constexpr int kMax = 2147483647, kMin = -kMax - 1;

int RedPixels(const Canvas& canvas) {
    int count = 0;
    for (int y = 0; y < canvas.Pixels().height; ++y)
        for (int x = 0; x < canvas.Pixels().width; ++x) count += canvas.At(x, y) == kRed ? 1 : 0;
    return count;
}

struct Case {
    const char* name;
    // An origin of -1 adds one on the way to device coordinates, so logical kMax becomes
    // 2147483648, which no longer fits an int.
    POINT windowOrigin;  // the logical point at the surface's top-left corner
    std::function<void(Canvas& dest, Canvas& source)> draw;
    int red;  // the red pixels it leaves on the 16 x 16 surface
};

TEST(CoordinateRangeTest, CallsAtTheRangesEndsDrawWhatLandsOnTheSurface) {
    // The counts follow from what stays on the surface. The widest StretchBlt starts at column 10
    // and shows only the first source column there, giving 6 columns of 16 rows. With the source
    // extent kMin, each destination column steps 2^27 source columns, so only the first one meets
    // the source and 16 pixels turn red.
    const Case cases[] = {
        {"BitBlt of the widest extent from inside",
         {0, 0},
         [](Canvas& d, Canvas& s) { EXPECT_TRUE(BitBlt(d.dc, 10, 0, kMax, kMax, s.dc, 0, 0, SRCCOPY)); },
         4 * 4},
        {"BitBlt past the far end",
         {-1, -1},
         [](Canvas& d, Canvas& s) { EXPECT_TRUE(BitBlt(d.dc, kMax, kMax, kMax, kMax, s.dc, 0, 0, SRCCOPY)); },
         0},
        {"BitBlt from a source point past the near end",
         {0, 0},
         [](Canvas& d, Canvas& s) {
             // Subtracting this origin takes kMin to one below the int range, far from the
             // source's 4 x 4 pixels, so the destination stays as it was.
             SetWindowOrgEx(s.dc, 1, 1, nullptr);
             EXPECT_TRUE(BitBlt(d.dc, 0, 0, 16, 16, s.dc, kMin, kMin, SRCCOPY));
         },
         0},
        {"StretchBlt onto the widest extent",
         {0, 0},
         [](Canvas& d, Canvas& s) { EXPECT_TRUE(StretchBlt(d.dc, 10, 0, kMax, 16, s.dc, 0, 0, 4, 4, SRCCOPY)); },
         6 * 16},
        {"StretchBlt from the most negative extent",
         {0, 0},
         [](Canvas& d, Canvas& s) { EXPECT_TRUE(StretchBlt(d.dc, 0, 0, 16, 16, s.dc, 0, 0, kMin, 4, SRCCOPY)); },
         16},
        {"DrawState past the far end",
         {-1, -1},
         [](Canvas& d, Canvas& s) {
             EXPECT_TRUE(DrawState(d.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(s.bitmap), 0, kMax, kMax, 0, 0,
                                   DST_BITMAP | DSS_NORMAL));
         },
         0},
        {"DrawIconEx stretched to the widest extent from inside",
         {0, 0},
         [](Canvas& d, Canvas&) {
             // One opaque red pixel.
             const std::uint32_t black = 0, red = 0xFF0000;
             // Zero mask bits make the pixel opaque. The red value is in the bitmap's own order
             // with red in bits 16 to 23, unlike a COLORREF, where red is the low byte.
             HBITMAP mask = CreateBitmap(1, 1, 1, 32, &black), colour = CreateBitmap(1, 1, 1, 32, &red);
             ICONINFO info{1, 0, 0, mask, colour};
             HICON icon = CreateIconIndirect(&info);
             // CreateIconIndirect copies both bitmaps, so they can go before the icon is drawn.
             DeleteObject(mask);
             DeleteObject(colour);
             // A failure here leaves only this lambda; the loop still counts the pixels and goes
             // on to the next case.
             ASSERT_NE(icon, nullptr);
             EXPECT_TRUE(DrawIconEx(d.dc, 10, 10, icon, kMax, kMax, 0, nullptr, DI_NORMAL));
             DestroyIcon(icon);
         },
         6 * 6},
        {"an opaque text rectangle to the far end",
         {-1, -1},
         [](Canvas& d, Canvas&) {
             SetBkColor(d.dc, kRed);
             // Logical 0 is device 1 under this origin, so the fill covers columns and rows 1 to
             // 15, while the text itself starts beyond the surface.
             const RECT all{0, 0, kMax, kMax};
             EXPECT_TRUE(ExtTextOut(d.dc, kMax, kMax, ETO_OPAQUE, &all, "x", 1, nullptr));
         },
         15 * 15},
        {"visibility tests past the far end",
         {-1, -1},
         [](Canvas& d, Canvas&) {
             const RECT all{0, 0, kMax, kMax}, far{kMax - 1, kMax - 1, kMax, kMax};
             EXPECT_TRUE(RectVisible(d.dc, &all));
             // This rectangle starts at device 2147483647, whereas the one above starts at device
             // 1 and so still touches the surface.
             EXPECT_FALSE(RectVisible(d.dc, &far));
             EXPECT_FALSE(PtVisible(d.dc, kMax, kMax));
             EXPECT_EQ(SetPixel(d.dc, kMax, 0, kRed), CLR_INVALID);
             EXPECT_EQ(GetPixel(d.dc, kMax, kMax), CLR_INVALID);
         },
         0},
        {"a caption button of the range's size",
         {0, 0},
         [](Canvas& d, Canvas&) {
             // The width of the first rectangle is 4294967295, which does not fit an int either.
             RECT whole{kMin, kMin, kMax, kMax}, wide{0, 0, kMax, 16};
             EXPECT_TRUE(DrawFrameControl(d.dc, &whole, DFC_CAPTION, DFCS_CAPTIONCLOSE));
             EXPECT_TRUE(DrawFrameControl(d.dc, &wide, DFC_CAPTION, DFCS_CAPTIONCLOSE));
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas dest(16, 16), source(4, 4);
        const RECT all{0, 0, 4, 4};
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(source.dc, &all, red);
        DeleteObject(red);
        SetWindowOrgEx(dest.dc, c.windowOrigin.x, c.windowOrigin.y, nullptr);
        c.draw(dest, source);
        // The exact count catches missing pixels as well as stray ones, and it reads the bitmap
        // directly, so the window origin does not affect it.
        EXPECT_EQ(RedPixels(dest), c.red);
    }
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
