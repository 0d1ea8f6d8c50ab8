// The screen image: top-level windows stacked on the desktop, cut to their regions, and layered
// windows blended with their constant alpha or keyed out by their key colour.
#include "platform/win/painting/screen_image.h"

#include <gtest/gtest.h>

#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/painting.h"
#include "platform/win/painting/region.h"
#include "platform/win/painting/window_region.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/system/last_error.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::window_tests {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ScreenImageTest : public WindowTest {
 protected:
    // A visible popup filled with one colour.
    HWND Filled(RECT rect, COLORREF colour, DWORD exStyle = 0) {
        HWND hwnd = Make(WS_POPUP | WS_VISIBLE, nullptr, exStyle, rect);
        HDC dc = GetWindowDC(hwnd);
        FillAll(dc, colour);
        ReleaseDC(hwnd, dc);
        return hwnd;
    }
};

// The colour the screen image shows at a screen point, as a COLORREF.
COLORREF At(const Surface& screen, const RECT& area, int x, int y) {
    const std::uint32_t v = screen.At(x - area.left, y - area.top);
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

TEST_F(ScreenImageTest, WindowsStackOnTheDesktopWithinTheirRegionsAndLayeredOnesBlend) {
    HWND under = Filled(RECT{100, 100, 200, 200}, kRed);
    HRGN notch = CreateRectRgn(0, 0, 100, 100);
    HRGN corner = CreateRectRgn(0, 0, 20, 20);
    CombineRgn(notch, notch, corner, RGN_DIFF);
    DeleteObject(corner);
    SetWindowRgn(under, notch, 1);
    HWND over = Filled(RECT{150, 150, 250, 250}, kBlue, WS_EX_LAYERED);
    const RECT area{90, 90, 260, 260};

    // A layered window whose attributes were never set does not show.
    Surface screen = ComposeScreen(area);
    ASSERT_EQ(screen.width, 170);
    EXPECT_EQ(At(screen, area, 220, 220), kDesktopColour);
    EXPECT_EQ(At(screen, area, 160, 160), kRed);

    ASSERT_TRUE(SetLayeredWindowAttributes(over, 0, 128, LWA_ALPHA));
    screen = ComposeScreen(area);
    const struct {
        const char* where;
        int x, y;
        COLORREF colour;
    } cases[] = {
        {"the desktop", 95, 95, kDesktopColour},
        {"the corner the region cuts away", 105, 105, kDesktopColour},
        {"the lower window", 130, 110, kRed},
        {"half blue over red", 160, 160, RGB(127, 0, 128)},
        {"half blue over the desktop", 220, 220, RGB(29, 55, 210)},
    };
    for (const auto& c : cases) EXPECT_EQ(At(screen, area, c.x, c.y), c.colour) << c.where;
    EXPECT_TRUE(test::WriteSurfacePng(screen, test::ScreenshotPath("screen_layered_and_shaped.png")));

    // Without the layered style the window is opaque again, and with it back it waits for new
    // attributes.
    SetWindowLongPtr(over, GWL_EXSTYLE, 0);
    EXPECT_EQ(At(ComposeScreen(area), area, 160, 160), kBlue);
    SetWindowLongPtr(over, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_EQ(At(ComposeScreen(area), area, 160, 160), kRed);
    EXPECT_FALSE(GetLayeredWindowAttributes(over, nullptr, nullptr, nullptr));

    // A key colour leaves those pixels out.
    HDC dc = GetWindowDC(over);
    FillAll(dc, kWhite);
    ReleaseDC(over, dc);
    SetLayeredWindowAttributes(over, kWhite, 255, LWA_COLORKEY);
    EXPECT_EQ(At(ComposeScreen(area), area, 160, 160), kRed);
    ShowWindow(under, SW_HIDE);
    EXPECT_EQ(At(ComposeScreen(area), area, 160, 160), kDesktopColour) << "hidden windows do not show";
    EXPECT_EQ(ComposeScreen(RECT{-50, -50, -10, -10}).width, 0) << "off the screen";
}

TEST_F(ScreenImageTest, LayeredAttributesBelongToLayeredWindowsOnly) {
    HWND plain = Make(WS_POPUP);
    SetLastError(0);
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 10, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    SetLastError(0);
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 10, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    HWND layered = Make(WS_POPUP, nullptr, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(1, 2, 3), 77, LWA_ALPHA | LWA_COLORKEY));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(alpha, 77);
    EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
}

}  // namespace
}  // namespace orv::platform::win::window_tests
