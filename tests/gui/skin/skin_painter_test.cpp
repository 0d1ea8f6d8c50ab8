// The skin painter: gradient strips, part states and their fallback, the geometry of the caption
// buttons, and what a skinned frame looks like on screen.
#include "gui/skin/skin_painter.h"

#include <gtest/gtest.h>

#include "gui/fonts/font_list.h"
#include "gui/fonts/quon_font.h"
#include "gui/skin/gradient_strip.h"
#include "gui/skin/skin_geometry.h"
#include "gui/skin/skin_settings.h"
#include "gui/windows/look/window_title.h"
#include "host/app/loop/main_loop.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/system/system_metrics.h"
#include "tests/gui/skin/skin_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

constexpr win::COLORREF kRed = win::RGB(255, 0, 0);
constexpr win::COLORREF kGreen = win::RGB(0, 255, 0);
constexpr win::COLORREF kBlue = win::RGB(0, 0, 255);
constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kBlack = win::RGB(0, 0, 0);

// The bitmap must have a readable surface, since the result is used without a check. The channels
// are reordered from the surface's 0xRRGGBB to a COLORREF, so the result compares directly with
// the colours above.
win::COLORREF BitmapPixel(win::HBITMAP bitmap, int x, int y) {
    const std::uint32_t v = win::GetBitmapSurface(bitmap)->At(x, y);
    return win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

TEST(GradientStrip, RunsFromColourOneToColourTwoAndKeepsTheLastColourPastTheTable) {
    struct Case {
        int width, height, direction;
        int firstX, firstY, lastX, lastY;  // where colour 1 and colour 2 end up
        const char* what;
    };
    // Vertical strips start with colour 1 in the bottom row and end with colour 2 in row 0;
    // horizontal ones run from left to right. The lengths 600 and 700 are more than twice the 256
    // steps, so the strip has to spread its steps over several pixels and still reach colour 2
    // exactly.
    const Case cases[] = {
        {1, 600, kGradientVertical, 0, 599, 0, 0, "vertical, longer than twice the steps: top rows clamp"},
        {1, 256, kGradientVertical, 0, 255, 0, 0, "vertical, as long as the steps"},
        {700, 1, kGradientHorizontal, 0, 0, 699, 0, "horizontal, longer than twice the steps"},
    };
    for (const Case& c : cases) {
        win::HBITMAP strip = BuildGradientStrip(nullptr, kRed, kBlue, c.width, c.height, c.direction, 256);
        ASSERT_NE(strip, nullptr) << c.what;
        EXPECT_EQ(BitmapPixel(strip, c.firstX, c.firstY), kRed) << c.what;
        EXPECT_EQ(BitmapPixel(strip, c.lastX, c.lastY), kBlue) << c.what;
        // The middle is taken along the direction of the run: row 300 of the 600 high strip,
        // column 350 of the 700 wide one. Halfway from red to blue both channels are near 128, and
        // 3 either way leaves room for rounding.
        const int midX = c.direction == kGradientVertical ? 0 : c.width / 2;
        const int midY = c.direction == kGradientVertical ? c.height / 2 : 0;
        const win::COLORREF middle = BitmapPixel(strip, midX, midY);
        EXPECT_NEAR(win::GetRValue(middle), 128, 3) << c.what;
        EXPECT_NEAR(win::GetBValue(middle), 128, 3) << c.what;
        win::DeleteObject(strip);
    }
    // A strip with no width gives a null bitmap, so callers have to expect a null strip.
    EXPECT_EQ(BuildGradientStrip(nullptr, kRed, kBlue, 0, 10, kGradientVertical, 256), nullptr);
    // Four pixels but one step: the last pixel is read, because it would be the first to show
    // colour 2 if the run went on.
    win::HBITMAP single = BuildGradientStrip(nullptr, kRed, kBlue, 4, 1, kGradientHorizontal, 1);
    EXPECT_EQ(BitmapPixel(single, 3, 0), kRed) << "one step: colour 1 only";
    win::DeleteObject(single);
}

using SkinPainter = SkinTest;

TEST_F(SkinPainter, APartStateSaysWhetherItPainted) {
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(dc, 20, 20);
    win::SelectObject(dc, bitmap);
    // The area is half open, so it covers pixels 5 to 9 in both directions. Pixel 5, 5 is the
    // first inside, 4, 5 lies just outside and 9, 9 is the last inside.
    const win::RECT all{0, 0, 20, 20}, area{5, 5, 10, 10};
    SkinPartState state;
    // The return value matters beyond this test: a state that reports false gives way to state 0,
    // as the fallback test below shows on a real window.
    EXPECT_FALSE(PaintPartState(state, dc, all, area)) << "no flags";
    state.flags = kPartImage;
    EXPECT_FALSE(PaintPartState(state, dc, all, area)) << "the image bit without an image";
    state.flags = kPartGradient;
    EXPECT_TRUE(PaintPartState(state, dc, all, area)) << "a gradient without a strip counts as painted";
    state.flags = kPartColour;
    state.colour = kGreen;
    EXPECT_TRUE(PaintPartState(state, dc, all, area));
    EXPECT_EQ(win::GetPixel(dc, 5, 5), kGreen);
    EXPECT_EQ(win::GetPixel(dc, 4, 5), kBlack) << "only the area is painted";
    // With both bits set the gradient has to end up over the colour: the green fill has no red at
    // all, so the falling red value checked below could not come from it.
    state.flags = kPartColour | kPartGradient;
    // The strip is as wide as the whole rectangle but one row high, so it must be repeated
    // downwards to fill the five rows of the area.
    state.gradStrip = BuildGradientStrip(dc, kRed, kBlue, 20, 1, kGradientHorizontal, 256);
    EXPECT_TRUE(PaintPartState(state, dc, all, area));
    EXPECT_EQ(win::GetPixel(dc, 9, 9), win::GetPixel(dc, 9, 5)) << "the strip tiled down the area";
    EXPECT_LT(win::GetRValue(win::GetPixel(dc, 9, 9)), win::GetRValue(win::GetPixel(dc, 5, 9)))
        << "placed by the destination: the colour runs from left to right across the whole width";
    // The test built this strip itself, so it also frees it.
    win::DeleteObject(state.gradStrip);
    // The context goes first, because a bitmap that is still selected into a context can't be
    // deleted.
    win::DeleteDC(dc);
    win::DeleteObject(bitmap);
}

class SkinParts : public SkinTest {
 protected:
    // A caption pixel away from icon, title and buttons.
    static win::COLORREF CaptionPixel(const CQuonWnd& window) {
        win::RECT caption{};
        GetSkinElementRect(window, kElementCaption, nullptr, &caption);
        // Sixty pixels in from the left and in the last row but one. The rectangle is in window
        // coordinates, as WindowPixel expects.
        return WindowPixel(window, caption.left + 60, caption.bottom - 2);
    }
};

TEST_F(SkinParts, TheChosenStateFallsBackToStateZeroWhenItPaintsNothing) {
    CQuonWnd* window = MakeSkinned(40, 40, 200, 120);
    EXPECT_EQ(CaptionPixel(*window), win::GetSysColor(win::COLOR_ACTIVECAPTION)) << "no settings: system colours";
    // Part 1 is the caption, and state 0 is the one used by an active window without hover. It's
    // also the fallback for the other states.
    SetPartColor(*window, 1, kRed, 0);
    Flush(*window);
    EXPECT_EQ(CaptionPixel(*window), kRed);

    SetWindowTitle(*window, "A new title");  // the system caption drawn at once is covered again
    Flush(*window);
    EXPECT_EQ(CaptionPixel(*window), kRed);

    // The mark is set by hand without any mouse movement, so nothing has asked for a new frame and
    // Repaint is called in place of Flush.
    window->moreFlags |= kWindowSkinHover;  // state 3 is chosen and has nothing
    Repaint(*window);
    EXPECT_EQ(CaptionPixel(*window), kRed);
    // A null image still sets the image bit, so the state now has a flag but nothing to draw. The
    // fallback must depend on what was painted, not on whether flags are set.
    SetPartImg(*window, 1, nullptr, 3);  // only an image bit without an image
    Flush(*window);
    EXPECT_EQ(CaptionPixel(*window), kRed);
    SetPartColor(*window, 1, kGreen, 3);
    Flush(*window);
    EXPECT_EQ(CaptionPixel(*window), kGreen);

    window->moreFlags &= static_cast<std::uint16_t>(~kWindowSkinHover);
    // Clearing hover and the active mark together selects state 1. The casts are needed because ~
    // widens the 16-bit flags to int.
    window->captionState &= static_cast<std::uint16_t>(~kCaptionActive);  // state 1: a gradient only
    // Both ends are blue, so the sampled pixel is blue wherever it falls along the run, and red
    // would mean that state 0 had been used.
    SetPartGrad(*window, 1, kBlue, kBlue, 1);
    Flush(*window);
    EXPECT_EQ(CaptionPixel(*window), kBlue) << "a gradient-only state counts as painted";
}

TEST_F(SkinParts, ButtonsTakeTheirImagesWidthsFromTheRightEdge) {
    CQuonWnd* window = MakeSkinned(40, 40, 300, 120);
    // Element rectangles are relative to the window, so its width is also its right edge.
    const int right = 300;
    const int cxS = win::GetSystemMetrics(win::SM_CXSIZE), cxF = win::GetSystemMetrics(win::SM_CXFRAME);
    struct Case {
        int closeWidth, maxWidth;  // 0: no image
        int closeLeft, closeRight, maxLeft, maxRight;
    };
    // Without images the system metrics decide. A 30 wide close image takes 264 to 294, six pixels
    // from the edge, while a maximise button without an image keeps its metric position. With a 12
    // wide image of its own it sits directly against the close button, at 252 to 264.
    const Case cases[] = {
        {0, 0, right - 2 - cxF - cxS, right - 2 - cxF, right - 5 - cxF - 2 * cxS, right - 5 - cxF - cxS},
        {30, 0, right - 36, right - 6, right - 5 - cxF - 2 * cxS, right - 5 - cxF - cxS},
        {30, 12, right - 36, right - 6, right - 48, right - 36},
    };
    for (const Case& c : cases) {
        // A width of 0 passes a null image, which puts the button back on the system size. Both
        // buttons are set in each round, so no case inherits an image from the one before.
        SetCapButtImg(*window, kCloseButton, c.closeWidth ? Image(c.closeWidth, 10, kRed) : nullptr, kRowNormal);
        SetCapButtImg(*window, kMaxButton, c.maxWidth ? Image(c.maxWidth, 10, kRed) : nullptr, kRowNormal);
        win::RECT close{}, max{}, restore{};
        GetSkinElementRect(*window, kElementCloseButton, nullptr, &close);
        GetSkinElementRect(*window, kElementMaxButton, nullptr, &max);
        GetSkinElementRect(*window, kElementRestoreButton, nullptr, &restore);
        EXPECT_EQ(close.left, c.closeLeft) << c.closeWidth << " " << c.maxWidth;
        EXPECT_EQ(close.right, c.closeRight) << c.closeWidth << " " << c.maxWidth;
        EXPECT_EQ(max.left, c.maxLeft) << c.closeWidth << " " << c.maxWidth;
        EXPECT_EQ(max.right, c.maxRight) << c.closeWidth << " " << c.maxWidth;
        EXPECT_EQ(restore.left, max.left) << "the restore button sits where the maximise button does";
    }
    // A small image is centred on the caption, a tall one starts 6 pixels below the window's top.
    const int cyC = win::GetSystemMetrics(win::SM_CYCAPTION);
    // The ten pixel image is placed by half the caption height less half its own, plus 6: with a
    // caption 23 high that is 11 - 5 + 6 = 12. An image as high as the caption has no room for
    // centring and starts at 6.
    SetCapButtImg(*window, kCloseButton, Image(16, 10, kRed), kRowNormal);
    win::RECT close{};
    GetSkinElementRect(*window, kElementCloseButton, nullptr, &close);
    EXPECT_EQ(close.top, cyC / 2 - 5 + 6);
    EXPECT_EQ(close.bottom, close.top + 10);
    SetCapButtImg(*window, kCloseButton, Image(16, cyC, kRed), kRowNormal);
    GetSkinElementRect(*window, kElementCloseButton, nullptr, &close);
    EXPECT_EQ(close.top, 6);
}

TEST_F(SkinParts, ASkinnedFrameShowsItsPartsButtonsAndTitle) {
    CQuonWnd* window = MakeSkinned(40, 40, 240, 140);
    CQuonFont* font = MakeFontObject("Arial", 10, 1, kWhite);
    ASSERT_NE(font, nullptr);
    SetWindowTitleFont(*window, font);
    SetWindowTitle(*window, "Skinned");
    // Colour 1 belongs to the bottom, so blue falls from 255 at the top towards 96. Both colours
    // have no red, so a red value of 0 in the caption shows the background coming through.
    SetPartGrad(*window, 0, win::RGB(0, 0, 96), win::RGB(0, 160, 255), 0);
    SetPartGradMode(*window, 0, 1, 0);                   // vertical, over the whole window
    SetPartColor(*window, 3, win::RGB(200, 120, 0), 0);  // the left border
    SetPartColor(*window, 4, win::RGB(200, 120, 0), 0);  // the right border
    SetPartColor(*window, 5, win::RGB(120, 60, 0), 0);   // the bottom border
    WinImage* close = Image(16, 14, kRed);
    SetCapButtImg(*window, kCloseButton, close, kRowNormal);
    // The hot row gets a different colour from the normal one, so the hover check further down can
    // tell them apart by one pixel.
    SetCapButtImg(*window, kCloseButton, Image(16, 14, kGreen), kRowHot);
    Flush(*window);

    win::RECT caption{}, closeRect{}, left{}, bottom{};
    GetSkinElementRect(*window, kElementCaption, nullptr, &caption);
    GetSkinElementRect(*window, kElementCloseButton, nullptr, &closeRect);
    GetSkinElementRect(*window, kElementLeftBorder, nullptr, &left);
    GetSkinElementRect(*window, kElementBottomBorder, nullptr, &bottom);
    // Two pixels inside the button's corner is enough, because the image is a single colour.
    EXPECT_EQ(WindowPixel(*window, closeRect.left + 2, closeRect.top + 2), kRed) << "row 0 of the close button";
    EXPECT_EQ(WindowPixel(*window, left.left + 1, 60), win::RGB(200, 120, 0)) << "the left border part";
    EXPECT_EQ(WindowPixel(*window, 100, bottom.top + 2), win::RGB(120, 60, 0)) << "the bottom border part";
    // Part 1 has no settings here, so the caption shows the background of part 0. Its first and
    // last rows are compared, which avoids relying on exact gradient values.
    const win::COLORREF top = WindowPixel(*window, 120, caption.top),
                        low = WindowPixel(*window, 120, caption.bottom - 1);
    EXPECT_GT(win::GetBValue(top), win::GetBValue(low)) << "the background gradient runs lighter upwards";
    EXPECT_EQ(win::GetRValue(top), 0);
    bool titleDrawn = false;
    // One pure white pixel is enough, so the test doesn't depend on glyph shapes. The search stays
    // within the caption rows, since the client area is white as well and would match at once.
    for (int x = caption.left + 28; x < caption.left + 80 && !titleDrawn; ++x)
        for (int y = caption.top; y < caption.bottom && !titleDrawn; ++y)
            titleDrawn = WindowPixel(*window, x, y) == kWhite;
    EXPECT_TRUE(titleDrawn) << "the title in the title font's colour";
    EXPECT_EQ(ClientPixel(*window, 50, 50), kWhite) << "the client area is not the skin's";
    win::GetWindowSurface(window->GetSafeHwnd());
    test::WriteSurfacePng(*win::GetWindowSurface(window->GetSafeHwnd()), test::ScreenshotPath("skin_frame.png"));

    // The cursor over the close button: row 3.
    const win::POINT centre = Centre(*window, kElementCloseButton);
    Move(centre.x, centre.y);
    Flush(*window);
    EXPECT_EQ(WindowPixel(*window, closeRect.left + 2, closeRect.top + 2), kGreen) << "row 3 (hot)";
    test::WriteSurfacePng(*win::GetWindowSurface(window->GetSafeHwnd()),
                          test::ScreenshotPath("skin_frame_hot_close.png"));
    // The window starts at 40, 40, so the screen corner lies outside it. The loop step then clears
    // the hover, and the flush paints the button with its normal row.
    Move(0, 0);
    host::RunMainLoopStep(false, false, false);  // no window hears of the desktop; the main-loop step does
    Flush(*window);
    EXPECT_EQ(WindowPixel(*window, closeRect.left + 2, closeRect.top + 2), kRed) << "row 0 again";
    // The font is taken off the window before it is killed, so the window doesn't keep a font that
    // no longer exists.
    SetWindowTitleFont(*window, nullptr);
    KillFontObject(font);
}

TEST_F(SkinParts, AWindowWithoutSettingsShowsTheSystemCaptionAndFrameControls) {
    CQuonWnd* window = MakeSkinned(40, 40, 240, 140);
    win::RECT caption{}, min{};
    GetSkinElementRect(*window, kElementCaption, nullptr, &caption);
    GetSkinElementRect(*window, kElementMinButton, nullptr, &min);
    EXPECT_EQ(CaptionPixel(*window), win::GetSysColor(win::COLOR_ACTIVECAPTION));
    // Three pixels in lies past the button's raised edge and before its symbol, so the plain face
    // colour is expected there.
    EXPECT_EQ(WindowPixel(*window, min.left + 3, min.top + 3), win::GetSysColor(win::COLOR_BTNFACE))
        << "the classic minimise button";
    test::WriteSurfacePng(*win::GetWindowSurface(window->GetSafeHwnd()), test::ScreenshotPath("skin_frame_plain.png"));
}

}  // namespace
}  // namespace orv::gui
