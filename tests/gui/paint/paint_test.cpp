// The window layer's painting helpers: the off-screen buffer and client backgrounds with their
// image modes, on bitmaps made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gui/paint/background.h"
#include "gui/paint/mem_dc.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

namespace win = platform::win;

constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kRed = win::RGB(255, 0, 0);
constexpr win::COLORREF kBlue = win::RGB(0, 0, 255);
constexpr win::COLORREF kGreen = win::RGB(0, 160, 0);

// A memory device context over a white bitmap.
struct Target {
    // Members are initialised in the order of their declaration, so dc must stay declared before
    // bitmap, which is created from it. The bitmap selected before is kept in old for the
    // destructor.
    Target(int w, int h) : dc(win::CreateCompatibleDC(nullptr)), bitmap(win::CreateCompatibleBitmap(dc, w, h)) {
        old = win::SelectObject(dc, bitmap);
        win::PatBlt(dc, 0, 0, w, h, win::WHITENESS);
    }
    ~Target() {
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back in first.
        win::SelectObject(dc, old);
        win::DeleteDC(dc);
        win::DeleteObject(bitmap);
    }
    // Reads the bitmap itself, so the origin and clipping of the device context play no part. A
    // pixel holds red in its high colour byte and a COLORREF in its low one: 0x00FF0000 comes back
    // as kRed.
    win::COLORREF At(int x, int y) const {
        const std::uint32_t p = win::GetBitmapSurface(bitmap)->At(x, y);
        return win::RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
    }
    win::HDC dc;
    win::HBITMAP bitmap;
    win::HGDIOBJ old;
};

// A bitmap of one colour.
win::HBITMAP Solid(int w, int h, win::COLORREF colour) {
    // Swaps red and blue, the reverse of Target::At: kRed is 0x000000FF and becomes the pixel
    // 0x00FF0000.
    const std::uint32_t pixel = (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, pixel);
    // CreateBitmap copies the pixels, so the vector may go at the end of the function. The caller
    // owns the bitmap and has to delete it.
    return win::CreateBitmap(w, h, 1, 32, pixels.data());
}

TEST(MemDcTest, DrawsInTheTargetsCoordinatesAndCopiesBackWhenItGoes) {
    Target target(40, 30);
    win::SetBkColor(target.dc, kBlue);
    const win::RECT area{10, 10, 30, 20};
    {
        // The copy back happens in the destructor, so the inner scope decides when the target
        // changes. The second argument is false here, which leaves the copy on.
        CMemDC buffer(target.dc, false, &area);
        win::SetPixelV(buffer.GetSafeHdc(), 12, 15, kRed);  // the target's coordinates
        EXPECT_EQ(target.At(12, 15), kWhite) << "nothing reaches the target before the copy";
    }
    EXPECT_EQ(target.At(12, 15), kRed);
    EXPECT_EQ(target.At(10, 10), kBlue) << "the buffer starts in the target's background colour";
    // Right and bottom are exclusive: the area covers x 10 to 29, so 30 is the first column
    // outside it, as 9 is on the left.
    EXPECT_EQ(target.At(30, 15), kWhite) << "outside the area";
    EXPECT_EQ(target.At(9, 10), kWhite);
}

TEST(MemDcTest, WithoutCopyBackTheTargetStaysAndTheClipBoxIsTheDefaultArea) {
    Target target(20, 20);
    win::ExcludeClipRect(target.dc, 0, 0, 20, 10);  // clip box: rows 10 to 19
    {
        // With no area given the buffer takes the clip box, and true as the second argument leaves
        // out the copy, so the red pixel set below never reaches the target.
        CMemDC buffer(target.dc, true, nullptr);
        EXPECT_EQ(buffer.Rect().top, 10);
        EXPECT_EQ(buffer.Rect().bottom, 20);
        win::SetPixelV(buffer.GetSafeHdc(), 5, 15, kRed);
    }
    EXPECT_EQ(target.At(5, 15), kWhite);
}

struct ModeCase {
    const char* name;
    int mode;
    win::SIZE image;
    win::SIZE client;
    win::RECT expected;
};

TEST(BackgroundTest, ImagePlacesFollowTheMode) {
    // Centring halves the client and the image separately, in whole numbers: 100 / 2 - 31 / 2 is
    // 50 - 15 = 35, whereas (100 - 31) / 2 would give 34. An image wider than the client starts at
    // 0 and not at 50 - 60 = -10, and its right edge runs past the client. Tiling reports the
    // whole client, whatever the image size.
    const ModeCase cases[] = {
        {"top-left", kBackgroundTopLeft, {30, 20}, {100, 80}, {0, 0, 30, 20}},
        {"centred", kBackgroundCentred, {31, 21}, {100, 81}, {35, 30, 66, 51}},
        {"centred, wider than the client", kBackgroundCentred, {120, 20}, {100, 80}, {0, 30, 120, 50}},
        {"tiled covers the client", kBackgroundTiled, {8, 8}, {100, 80}, {0, 0, 100, 80}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const win::RECT r = BackgroundImageRect(c.mode, c.image, c.client);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(BackgroundTest, ColourFillsAllButTheAreasLeftAloneAndTheImage) {
    Target target(60, 40);
    win::HBITMAP image = Solid(10, 10, kGreen);
    BackgroundLayout layout;
    layout.client = win::SIZE{60, 40};
    layout.colour = kBlue;
    layout.image = image;
    layout.imageMode = kBackgroundCentred;
    layout.leftAlone = {win::RECT{0, 30, 60, 40}};  // a status-bar strip
    PaintBackground(target.dc, layout);
    EXPECT_EQ(target.At(0, 0), kBlue);
    // The image starts at 60 / 2 - 10 / 2 = 25 across and 40 / 2 - 10 / 2 = 15 down. It ends at
    // (34, 24), so (35, 25) is background again.
    EXPECT_EQ(target.At(25, 15), kGreen);  // image at (25, 15)
    EXPECT_EQ(target.At(34, 24), kGreen);
    EXPECT_EQ(target.At(35, 25), kBlue);
    EXPECT_EQ(target.At(5, 35), kWhite);  // left alone
    // The clip region is as it was: the strip can be drawn again.
    EXPECT_TRUE(win::PtVisible(target.dc, 5, 35));
    // Painting leaves the image with the caller, who deletes it.
    win::DeleteObject(image);
}

TEST(BackgroundTest, NoFillFlagAndTiledImageLeaveTheColourOut) {
    win::HBITMAP image = Solid(4, 4, kGreen);
    // White means that nothing was painted. The point (1, 1) lies inside a 4 by 4 image at the top
    // left and (15, 15) lies outside it, so only tiling or the colour can reach the far point.
    struct Case {
        const char* name;
        bool noFill;
        win::HBITMAP image;
        int mode;
        win::COLORREF atCorner, atFar;
    } cases[] = {
        {"no fill", true, nullptr, kBackgroundTiled, kWhite, kWhite},
        {"tiled image", false, image, kBackgroundTiled, kGreen, kGreen},
        {"no fill, top-left image", true, image, kBackgroundTopLeft, kGreen, kWhite},
        {"colour only", false, nullptr, kBackgroundTiled, kRed, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new white target for each case keeps the paint of one from showing in the next.
        Target target(20, 20);
        BackgroundLayout layout;
        layout.client = win::SIZE{20, 20};
        layout.colour = kRed;
        layout.noFill = c.noFill;
        layout.image = c.image;
        layout.imageMode = c.mode;
        PaintBackground(target.dc, layout);
        EXPECT_EQ(target.At(1, 1), c.atCorner);
        EXPECT_EQ(target.At(15, 15), c.atFar);
    }
    win::DeleteObject(image);
}

TEST(BackgroundTest, ImageModesScreenshot) {
    // A small picture: a diagonal band on a light square, shown in the three modes side by side.
    std::vector<std::uint32_t> pixels(24 * 24, 0x00F0E0C0);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            if (std::abs(x - y) < 4) pixels[y * 24 + x] = 0x00305090;
    win::HBITMAP image = win::CreateBitmap(24, 24, 1, 32, pixels.data());
    Target target(3 * 90 + 20, 80);
    int x = 5;
    for (int mode : {kBackgroundTiled, kBackgroundTopLeft, kBackgroundCentred}) {
        // Moving the origin lets each panel be painted from (0, 0) as if it were a client area of
        // its own. The clip then cuts the tiles at the panel's edge: four tiles of 24 would reach
        // 96 across.
        win::SetViewportOrgEx(target.dc, x, 5, nullptr);
        win::IntersectClipRect(target.dc, 0, 0, 90, 70);
        BackgroundLayout layout;
        layout.client = win::SIZE{90, 70};
        layout.colour = win::RGB(200, 220, 240);
        layout.image = image;
        layout.imageMode = mode;
        PaintBackground(target.dc, layout);
        // IntersectClipRect can only narrow the clip. Left in place, the first panel's clip,
        // columns 5 to 94, would share nothing with the second panel, which starts at 105.
        win::SelectClipRgn(target.dc, nullptr);
        x += 100;
    }
    win::SetViewportOrgEx(target.dc, 0, 0, nullptr);
    // The test checks that the picture could be written and compares no pixels, so a change in how
    // the modes look has to be judged by eye.
    EXPECT_TRUE(
        test::WriteSurfacePng(*win::GetBitmapSurface(target.bitmap), test::ScreenshotPath("background_modes.png")));
    win::DeleteObject(image);
}

}  // namespace
}  // namespace orv::gui
