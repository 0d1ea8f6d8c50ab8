// The classic frame of the default window procedure: the caption's icon, text and buttons, the
// icons it keeps (WM_SETICON, WM_GETICON), and the caption following text and activation changes.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/icons.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/placement/window_show_state.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_text.h"
#include "tests/platform/win/window_test_support.h"
#include "tests/support/screen/surface_png.h"

namespace orv::platform::win::window_tests {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A window of 300 x 200 at (0, 0) with a sizing frame: its caption band is (4, 4, 296, 22), the
// close button (278, 6, 294, 20), maximise (260, 6, 276, 20), minimise (244, 6, 260, 20), and
// each glyph box starts 3 pixels right and below its button's corner.
constexpr RECT kWindow{0, 0, 300, 200};
constexpr POINT kIconMiddle{13, 13};
constexpr POINT kCloseGlyph{281, 9};
constexpr POINT kMaximiseGlyph{263, 9};
constexpr POINT kMinimiseBar{248, 15};
constexpr POINT kEmptyCaption{200, 6};

// A 16 x 16 icon, opaque red.
HICON RedIcon() {
    std::vector<std::uint32_t> red(16 * 16, 0xFF0000), opaque(16 * 16, 0);
    HBITMAP colour = CreateBitmap(16, 16, 1, 32, red.data()), mask = CreateBitmap(16, 16, 1, 32, opaque.data());
    ICONINFO info{1, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

bool Light(COLORREF c) { return GetRValue(c) >= 200 && GetGValue(c) >= 200 && GetBValue(c) >= 200; }

// How many light (text) pixels lie in the columns [left, right) of the caption band.
int LightPixels(HWND hwnd, int left, int right) {
    int count = 0;
    for (int y = 4; y < 22; ++y)
        for (int x = left; x < right; ++x) count += Light(WindowPixel(hwnd, x, y)) ? 1 : 0;
    return count;
}

class DefaultFrameTest : public WindowTest {
 protected:
    HWND Shown(DWORD style, const char* text) {
        HWND hwnd = Make(style | WS_VISIBLE, nullptr, 0, kWindow);
        SetWindowText(hwnd, text);
        UpdateWindow(hwnd);
        return hwnd;
    }
    COLORREF At(HWND hwnd, POINT p) { return WindowPixel(hwnd, p.x, p.y); }
};

TEST_F(DefaultFrameTest, CaptionShowsIconTextAndButtonsAsTheStyleSays) {
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    struct Case {
        const char* name;
        DWORD style;
        bool icon;
        COLORREF close, maximise, minimise;  // CLR_INVALID: the caption colour (no button)
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, true, text, text, text},
        {"no maximise box", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, true, text, shadow, text},
        {"no boxes", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, true, text, CLR_INVALID, CLR_INVALID},
        {"no system menu", WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, CLR_INVALID,
         CLR_INVALID, CLR_INVALID},
        // Maximised: the restore glyph, whose front window starts 3 rows lower than the maximise glyph.
        {"maximised", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, true, text, face, text},
    };
    HICON icon = RedIcon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = Make(c.style | WS_VISIBLE, nullptr, 0, kWindow);
        if (c.style & WS_MAXIMIZE) SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        SetWindowText(hwnd, "Caption");
        UpdateWindow(hwnd);
        const COLORREF band = At(hwnd, kEmptyCaption);
        EXPECT_TRUE(band == GetSysColor(COLOR_ACTIVECAPTION) || band == GetSysColor(COLOR_INACTIVECAPTION));
        EXPECT_EQ(At(hwnd, kIconMiddle), c.icon ? kRed : band);
        EXPECT_EQ(At(hwnd, kCloseGlyph), c.close == CLR_INVALID ? band : c.close);
        EXPECT_EQ(At(hwnd, kMaximiseGlyph), c.maximise == CLR_INVALID ? band : c.maximise);
        EXPECT_EQ(At(hwnd, kMinimiseBar), c.minimise == CLR_INVALID ? band : c.minimise);
        EXPECT_GT(LightPixels(hwnd, 20, 120), 10);  // the text
        DestroyWindow(hwnd);
    }
    DestroyIcon(icon);
}

TEST_F(DefaultFrameTest, CaptionTextFollowsTheWindowTextAndStopsBeforeTheButtons) {
    HWND hwnd = Shown(WS_OVERLAPPEDWINDOW, "Short");
    EXPECT_GT(LightPixels(hwnd, 20, 80), 10);
    SetWindowText(hwnd, "");  // redraws the caption at once
    EXPECT_EQ(LightPixels(hwnd, 20, 240), 0);
    SetWindowText(hwnd, std::string(80, 'W').c_str());
    EXPECT_GT(LightPixels(hwnd, 200, 240), 10);
    EXPECT_EQ(LightPixels(hwnd, 242, 244), 0);  // cut two pixels before the minimise button
}

TEST_F(DefaultFrameTest, IconsAreKeptAndTheCaptionFallsBackToTheApplicationIcon) {
    HWND hwnd = Shown(WS_OVERLAPPEDWINDOW, "Icons");
    HICON red = RedIcon();
    HICON application = LoadIcon(nullptr, IDI_APPLICATION);
    // Without icons of its own the window shows the application icon: its white client area.
    EXPECT_EQ(At(hwnd, POINT{13, 11}), RGB(255, 255, 255));
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(red)), 0);
    EXPECT_EQ(At(hwnd, kIconMiddle), kRed);  // the big icon, drawn small
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(application)), 0);
    EXPECT_EQ(At(hwnd, POINT{13, 11}), RGB(255, 255, 255));  // the small icon comes first
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(application));
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(red));
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessage(hwnd, WM_SETICON, 7, reinterpret_cast<LPARAM>(red)), 0);  // no such kind
    EXPECT_EQ(SendMessage(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(red));
    DestroyWindow(hwnd);
    DestroyIcon(red);
}

TEST_F(DefaultFrameTest, CaptionColourFollowsActivation) {
    HWND first = Shown(WS_OVERLAPPEDWINDOW, "First");
    HWND second = Shown(WS_OVERLAPPEDWINDOW, "Second");
    SetActiveWindow(first);
    EXPECT_EQ(At(first, kEmptyCaption), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(At(second, kEmptyCaption), GetSysColor(COLOR_INACTIVECAPTION));
    SetActiveWindow(second);
    EXPECT_EQ(At(first, kEmptyCaption), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(At(second, kEmptyCaption), GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(DefaultFrameTest, CaptionPicture) {
    HWND hwnd = Shown(WS_OVERLAPPEDWINDOW, "Orrivane window");
    SetActiveWindow(hwnd);
    HDC dc = GetDC(hwnd);
    FillAll(dc, RGB(255, 255, 255));
    ReleaseDC(hwnd, dc);
    auto surface = GetWindowSurface(hwnd);
    ASSERT_TRUE(surface);
    EXPECT_TRUE(test::WriteSurfacePng(*surface, test::ScreenshotPath("default_caption.png")));
}

}  // namespace
}  // namespace orv::platform::win::window_tests
