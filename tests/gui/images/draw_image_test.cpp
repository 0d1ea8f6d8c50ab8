// Drawing a bitmap into a rectangle: stretched, tiled and at its natural size, with and without a
// keyed-out colour, clipped to the clip rectangle, on a bitmap of a memory device context.
#include "gui/images/draw_image.h"

#include <gtest/gtest.h>

#include "gui/images/bitmap_pixels.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/painting/gdi_objects.h"
#include "tests/gui/images/image_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::test {
namespace {

namespace win = platform::win;

constexpr std::uint32_t kGrey = 0x808080, kKey = 0xFF00FF, kRed = 0xFF0000, kBlue = 0x0000FF;

// A 4 x 2 bitmap: red on the left half, the key colour on the right.
win::Surface Source() {
    win::Surface s(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) s.Row(y)[x] = x < 2 ? kRed : kKey;
    return s;
}

class DrawImage : public ::testing::Test {
 protected:
    void SetUp() override {
        target_ = win::CreateBitmap(40, 20, 1, 32, win::Surface(40, 20, kGrey).pixels.data());
        source_ = gui::BitmapOfSurface(Source());
        dc_ = win::CreateCompatibleDC(nullptr);
        old_ = win::SelectObject(dc_, target_);
    }
    void TearDown() override {
        win::SelectObject(dc_, old_);
        win::DeleteDC(dc_);
        win::DeleteObject(target_);
        win::DeleteObject(source_);
    }
    gui::DrawImageParams Params(std::uint32_t mode, win::RECT target, win::RECT clip = {0, 0, 40, 20}) const {
        gui::DrawImageParams p;
        p.bitmap = source_;
        p.dc = dc_;
        p.mode = mode;
        p.target = target;
        p.clip = clip;
        p.transparentColour = win::RGB(0xFF, 0x00, 0xFF);
        return p;
    }
    std::uint32_t At(int x, int y) const { return win::GetBitmapSurface(target_)->At(x, y) & 0xFFFFFF; }
    win::HBITMAP target_ = nullptr, source_ = nullptr;
    win::HDC dc_ = nullptr;
    win::HGDIOBJ old_ = nullptr;
};

TEST_F(DrawImage, EachModeFillsItsRectangleAndTheKeyLetsTheBackgroundThrough) {
    gui::DrawWinImageInRect(Params(gui::kDrawNatural, {1, 1, 30, 10}));
    EXPECT_EQ(At(1, 1), kRed);
    EXPECT_EQ(At(4, 2), kKey);
    EXPECT_EQ(At(5, 1), kGrey);  // natural size: 4 x 2 only
    gui::DrawWinImageInRect(Params(gui::kDrawStretch | gui::kDrawTransparent, {0, 10, 8, 14}));
    EXPECT_EQ(At(3, 13), kRed);   // the left half, stretched twice as wide
    EXPECT_EQ(At(5, 12), kGrey);  // keyed out
    gui::DrawWinImageInRect(Params(gui::kDrawTile, {10, 0, 22, 4}));
    // The pattern lines up with the device context's origin, as pattern brushes do.
    EXPECT_EQ(At(12, 0), kRed);
    EXPECT_EQ(At(14, 3), kKey);
    EXPECT_EQ(At(22, 0), kGrey);
    gui::DrawWinImageInRect(Params(gui::kDrawTile | gui::kDrawTransparent, {24, 0, 33, 5}, {0, 0, 32, 20}));
    EXPECT_EQ(At(28, 4), kRed);   // whole tiles, past the target's bottom
    EXPECT_EQ(At(26, 1), kGrey);  // keyed out
    EXPECT_EQ(At(32, 0), kGrey);  // beyond the clip rectangle
    EXPECT_EQ(At(30, 5), kGrey);  // a tile row below the last one that starts inside the target
    WriteSurfacePng(*win::GetBitmapSurface(target_), ScreenshotPath("draw_image_modes.png"));
    // An empty target or an unknown mode draws nothing.
    gui::DrawWinImageInRect(Params(gui::kDrawNatural, {35, 15, 35, 19}));
    gui::DrawWinImageInRect(Params(3, {35, 15, 39, 19}));
    EXPECT_EQ(At(36, 16), kGrey);
}

using DrawImageFromImage = ImageFixture;

TEST_F(DrawImageFromImage, AnIconIsDrawnThroughItsBitmapForm) {
    win::HBITMAP target = win::CreateBitmap(10, 10, 1, 32, nullptr);
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HGDIOBJ old = win::SelectObject(dc, target);
    const std::uintptr_t bitmap = Load(Picture{16, 16, std::vector<std::uint32_t>(256, 0xFF0000FF)});
    cmd.SaveWinImage(bitmap, Path("blue.ico").c_str(), 0);
    const std::uintptr_t icon = cmd.LoadWinImage(Path("blue.ico").c_str());
    gui::DrawImageParams p;
    p.dc = dc;
    p.clip = {0, 0, 10, 10};
    p.target = {2, 2, 10, 10};
    p.mode = gui::kDrawNatural;
    EXPECT_TRUE(gui::DrawWinImageInRectFromImage(Image(icon), p));
    EXPECT_EQ(win::GetBitmapSurface(target)->At(5, 5) & 0xFFFFFF, kBlue);
    EXPECT_EQ(win::GetBitmapSurface(target)->At(1, 1) & 0xFFFFFF, 0u);
    const std::uintptr_t cursor = cmd.LoadWinSysCursor(2);
    EXPECT_FALSE(gui::DrawWinImageInRectFromImage(Image(cursor), p));
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    win::DeleteObject(target);
    for (const std::uintptr_t image : {bitmap, icon, cursor}) cmd.KillWinImage(image);
}

}  // namespace
}  // namespace orv::test
