// Icons: how mask and colour combine with the screen, stretching, clipping, the handles' lifetime
// and the system's application icon.
#include "platform/gdi/icons.h"

#include <gtest/gtest.h>

#include "platform/gdi/clipping.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace orv::platform::win::canvas_tests {
namespace {

constexpr COLORREF kGreen = RGB(0, 200, 0);

// A bitmap of the given colours, rows from the top.
HBITMAP BitmapOf(int width, int height, std::initializer_list<COLORREF> colours) {
    std::vector<std::uint32_t> pixels;
    for (COLORREF c : colours) pixels.push_back(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
    return CreateBitmap(width, height, 1, 32, pixels.data());
}

// A 2 x 2 icon: opaque red, clear (black colour), inverting (white colour over a clear mask),
// opaque black. The bitmaps are deleted: the icon holds copies.
HICON TestIcon() {
    HBITMAP colour = BitmapOf(2, 2, {kRed, kBlack, kWhite, kBlack});
    HBITMAP mask = BitmapOf(2, 2, {kBlack, kWhite, kWhite, kBlack});
    ICONINFO info{1, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

void Flood(Canvas& canvas, COLORREF colour, int width, int height) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, width, height};
    FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
}

TEST(IconTest, MaskAndColourCombineWithTheScreen) {
    Canvas canvas(4, 4);
    Flood(canvas, kBlue, 4, 4);
    HICON icon = TestIcon();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
    const struct {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {1, 1, kRed},              // opaque colour
        {2, 1, kBlue},             // clear: the screen shows
        {1, 2, RGB(255, 255, 0)},  // white over a clear mask inverts the screen
        {2, 2, kBlack},            // opaque black
        {0, 0, kBlue},             // outside the icon
        {3, 3, kBlue},
    };
    for (const auto& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.expected) << p.x << "," << p.y;
    EXPECT_TRUE(DestroyIcon(icon));
}

TEST(IconTest, StretchesToTheGivenSizeAndKeepsToTheClipRegion) {
    Canvas canvas(10, 10);
    Flood(canvas, kGreen, 10, 10);
    HICON icon = TestIcon();
    ExcludeClipRect(canvas.dc, 0, 0, 3, 3);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 8, 6, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(1, 1), kGreen);  // excluded
    EXPECT_EQ(canvas.At(3, 2), kRed);    // top-left quarter, 4 x 3
    EXPECT_EQ(canvas.At(4, 0), kGreen);  // top-right quarter is clear
    EXPECT_EQ(canvas.At(7, 5), kBlack);  // bottom-right quarter
    EXPECT_EQ(canvas.At(8, 0), kGreen);  // past the stretched width
    EXPECT_EQ(canvas.At(0, 6), kGreen);  // past the stretched height
    DestroyIcon(icon);
}

TEST(IconTest, RefusesWhatItCannotMakeOrDraw) {
    HBITMAP small = BitmapOf(1, 1, {kRed}), large = BitmapOf(2, 1, {kRed, kRed});
    ICONINFO mismatched{1, 0, 0, small, large};
    ICONINFO noColour{1, 0, 0, small, nullptr};
    EXPECT_EQ(CreateIconIndirect(&mismatched), nullptr);
    EXPECT_EQ(CreateIconIndirect(&noColour), nullptr);
    EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
    Canvas canvas(4, 4);
    HICON icon = TestIcon();
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_MASK));
    EXPECT_FALSE(
        DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, nullptr, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, reinterpret_cast<HICON>(small), 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kWhite);  // none of those drew
    // An icon is no drawing object: DeleteObject and SelectObject leave it alone.
    EXPECT_FALSE(DeleteObject(icon));
    EXPECT_EQ(SelectObject(canvas.dc, icon), nullptr);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    DeleteObject(small);
    DeleteObject(large);
}

TEST(IconTest, ApplicationIconIsSharedAndSurvivesDestroyIcon) {
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_APPLICATION), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(32513)), nullptr);                       // no other system icon
    EXPECT_EQ(LoadIcon(reinterpret_cast<HINSTANCE>(0x1000), IDI_APPLICATION), nullptr);  // no module icons
    Canvas canvas(32, 32);
    Flood(canvas, kGreen, 32, 32);
    ASSERT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kGreen);  // clear corner
    EXPECT_EQ(canvas.At(31, 31), kGreen);
    EXPECT_EQ(canvas.At(16, 12), kWhite);  // the little window's client area
    EXPECT_NE(canvas.At(16, 7), kGreen);   // its caption
}

}  // namespace
}  // namespace orv::platform::win::canvas_tests
