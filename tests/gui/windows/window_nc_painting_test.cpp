// What a runtime window paints in its frame with the skin off: the caption icon when it has no
// system menu, and the title in its title font, cut to its area.
#include "gui/windows/procedure/window_nc_painting.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/fonts/font_list.h"
#include "gui/windows/objects/draw_item.h"
#include "gui/windows/objects/window_kill.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/shapes.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"
#include "platform/win/messages/message_queue.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/system/system_metrics.h"
#include "platform/win/windows/window_activation.h"
#include "platform/win/windows/window_icons.h"
#include "platform/win/windows/window_text.h"
#include "tests/gui/windows/window_paint_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

// Builds runtime windows, changes what their frame should show and compares single pixels of the
// window surface with expected colours. The helpers make a two-tone icon, switch the system menu
// style and force a frame repaint that is finished when the call returns, so a test sets its
// state, repaints and then reads. The activation test leaves out the forced repaint, because the
// redraw that activation causes is what it looks for. Pixels are counted from the window's outer
// corner, so the caption is within reach. The last test writes pictures of two windows to disk.
constexpr win::COLORREF kRed = win::RGB(255, 0, 0);
constexpr win::COLORREF kBlue = win::RGB(0, 0, 255);

// A 16 x 16 icon in one colour whose left half is clear.
win::HICON HalfIcon(win::COLORREF colour) {
    // A COLORREF keeps red in its low byte, while a 32-bit bitmap pixel keeps blue there, so the
    // channels change places: kRed is 0x0000FF as a COLORREF and 0xFF0000 as a pixel.
    const std::uint32_t pixel = win::GetRValue(colour) << 16 | win::GetGValue(colour) << 8 | win::GetBValue(colour);
    std::vector<std::uint32_t> colours(16 * 16, pixel), mask(16 * 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // A set mask pixel keeps what is on the screen and combines the icon's colour with it
            // by exclusive or, so the colour must be 0 as well for the caption to show through
            // unchanged. On the right half the mask stays 0 and the colour replaces the screen.
            colours[y * 16 + x] = 0;
            mask[y * 16 + x] = 0xFFFFFF;
        }
    win::HBITMAP c = win::CreateBitmap(16, 16, 1, 32, colours.data()),
                 m = win::CreateBitmap(16, 16, 1, 32, mask.data());
    // The leading 1 asks for an icon rather than a cursor, so the two hot spot values are of no
    // account. The mask comes before the colour bitmap.
    win::ICONINFO info{1, 0, 0, m, c};
    win::HICON icon = win::CreateIconIndirect(&info);
    // The icon holds its own copies of both bitmaps, so the sources are deleted here. The icon
    // itself passes to the caller, who ends it with DestroyIcon.
    win::DeleteObject(c);
    win::DeleteObject(m);
    return icon;
}

class WindowFramePainting : public WindowPaintTest {
 protected:
    static void SetSystemMenu(CQuonWnd& window, bool on) {
        const win::HWND hwnd = window.GetSafeHwnd();
        const win::LONG_PTR style = win::GetWindowLongPtr(hwnd, win::GWL_STYLE);
        // The bit is widened before it is inverted, so the mask has its upper half set and the
        // other style bits survive. The new style is not visible in the caption until the frame is
        // repainted.
        win::SetWindowLongPtr(hwnd, win::GWL_STYLE,
                              on ? style | win::WS_SYSMENU : style & ~static_cast<win::LONG_PTR>(win::WS_SYSMENU));
    }
    static void RepaintFrame(const CQuonWnd& window) {
        // RDW_FRAME takes effect only together with RDW_INVALIDATE, and RDW_UPDATENOW delivers the
        // paint messages before the call returns. Without the latter a pixel read straight
        // afterwards could still be the old one.
        win::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr,
                          win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    }
};

// The big and small icons have different colours, so one pixel tells which of them was drawn. The
// cases go down the order of choice without a system menu: big, then small, then the application's
// icon.
TEST_F(WindowFramePainting, CaptionIconIsDrawnOnlyWithoutASystemMenu) {
    const win::RECT square = CaptionIconSquare();
    // The sample points below are offsets from this square, so its place is checked first: 2
    // pixels inside the sizing frame.
    ASSERT_EQ(square.left, win::GetSystemMetrics(win::SM_CXFRAME) + 2);
    win::HICON big = HalfIcon(kRed), small = HalfIcon(kBlue);
    const struct {
        const char* name;
        bool systemMenu;
        win::HICON bigIcon, smallIcon;
        win::COLORREF right;  // in the square's right half; the left half keeps the caption
    } cases[] = {
        {"system menu: the default draws the small icon", true, big, small, kBlue},
        {"no system menu: the big icon", false, big, small, kRed},
        {"no system menu and no big icon: the small one", false, nullptr, small, kBlue},
        {"no icon at all: the application icon", false, nullptr, nullptr, win::RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps icons set by an earlier case from being found in a
        // later one.
        CQuonWnd* window = Make(0, 0, 300, 200);
        ASSERT_NE(window, nullptr);
        SetSystemMenu(*window, c.systemMenu);
        // A null icon handle clears that slot, which is how the cases without a big or small icon
        // are set up.
        win::SendMessage(window->GetSafeHwnd(), win::WM_SETICON, win::ICON_BIG,
                         reinterpret_cast<win::LPARAM>(c.bigIcon));
        win::SendMessage(window->GetSafeHwnd(), win::WM_SETICON, win::ICON_SMALL,
                         reinterpret_cast<win::LPARAM>(c.smallIcon));
        RepaintFrame(*window);
        // The caption's own colour is read at the middle of the 300-pixel width, away from the
        // icon. Either caption colour will do, since this test does not fix which window is
        // active.
        const win::COLORREF caption = WindowPixel(*window, 150, square.top);
        EXPECT_TRUE(caption == win::GetSysColor(win::COLOR_ACTIVECAPTION) ||
                    caption == win::GetSysColor(win::COLOR_INACTIVECAPTION));
        // Column 12 lies in the icon's right half, columns 8 to 15, where the mask is 0 and the
        // colour is solid.
        EXPECT_EQ(WindowPixel(*window, square.left + 12, square.top + 7), c.right);
        // Column 3 lies in the clear half and must still show the caption. The application's icon
        // is not one of the half-clear ones made here, so that case is left out.
        if (c.bigIcon != nullptr || c.smallIcon != nullptr) {
            EXPECT_EQ(WindowPixel(*window, square.left + 3, square.top + 8), caption);
        }
        KillQuonWindow(window);
    }
    // Both icons are shared by the cases, so they may be destroyed only after the last window that
    // was given them is gone.
    win::DestroyIcon(big);
    win::DestroyIcon(small);
}

// The title is red and the rest of the frame is not, so counting red pixels in a region tells
// whether any of the title reached it.
TEST_F(WindowFramePainting, TitleIsDrawnInTheTitleFontAndCutToItsArea) {
    CQuonWnd* window = Make(0, 0, 300, 200);
    ASSERT_NE(window, nullptr);
    CQuonFont* font = MakeFontObject("Arial", 16, kFontBold, kRed);
    ASSERT_NE(font, nullptr);
    // The window's own text is emptied so that the default caption has nothing to write; what is
    // found must then come from titleText.
    win::SetWindowText(window->GetSafeHwnd(), "");
    window->titleText = "A title far too long for the caption of this small window";
    window->titleFont = font;
    RepaintFrame(*window);
    auto reds = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const win::COLORREF c = WindowPixel(*window, x, y);
                // The limits leave room for the blended edges of smoothed letters. A point outside
                // the surface reads as CLR_INVALID, whose green and blue bytes are 255, and so is
                // not counted.
                count += win::GetRValue(c) > 150 && win::GetGValue(c) < 100 && win::GetBValue(c) < 100 ? 1 : 0;
            }
        return count;
    };
    // With a width of 300 the title may reach up to x 219, as the right bound of 220 is not itself
    // included.
    const int cutRight = 300 - 80, cutBottom = win::GetSystemMetrics(win::SM_CYCAPTION) + 4;
    // The exact number depends on the letter shapes, so the test asks only for enough red to prove
    // that text was drawn.
    EXPECT_GT(reds(28, 8, cutRight, cutBottom), 50);
    EXPECT_EQ(reds(0, 0, 28, 40), 0);                 // starts at x 28
    EXPECT_EQ(reds(cutRight, 0, 300, 40), 0);         // cut 80 pixels before the right edge
    EXPECT_EQ(reds(28, cutBottom, cutRight, 40), 0);  // and below the caption
    // The window lets go of the font before the font object is killed, so it is not left pointing
    // at a dead one.
    window->titleFont = nullptr;
    KillFontObject(font);
}

// A false colour is painted over the caption and the window is then deactivated. If the default
// caption is redrawn the colour vanishes; with the skin bit set it must stay.
TEST_F(WindowFramePainting, ActivationRedrawsTheDefaultCaptionButNotOverASkin) {
    for (const bool skin : {false, true}) {
        SCOPED_TRACE(skin ? "skin on" : "skin off");
        CQuonWnd* window = Make(0, 0, 300, 200);
        CQuonWnd* other = Make(400, 0, 200, 100);
        ASSERT_NE(other, nullptr);
        win::SetActiveWindow(window->GetSafeHwnd());
        // The bit is set after the window has become active, so the activation before it is the
        // same in both passes.
        if (skin) window->moreFlags |= kWindowSkinOn;
        // Something else in the caption, as the skin would draw it.
        win::HDC dc = win::GetWindowDC(window->GetSafeHwnd());
        win::HBRUSH magenta = win::CreateSolidBrush(win::RGB(255, 0, 255));
        // The band covers y 4 to 21 over almost the full width, which takes in the point (150, 6)
        // sampled below.
        win::RECT band{4, 4, 296, 22};
        win::FillRect(dc, &band, magenta);
        win::DeleteObject(magenta);
        win::ReleaseDC(window->GetSafeHwnd(), dc);
        // Activating the other window makes this one inactive. No repaint is asked for here, so a
        // changed pixel is the work of that switch alone.
        win::SetActiveWindow(other->GetSafeHwnd());
        EXPECT_EQ(WindowPixel(*window, 150, 6),
                  skin ? win::RGB(255, 0, 255) : win::GetSysColor(win::COLOR_INACTIVECAPTION));
        // The complement is computed as an int, so it is cast back to the 16 bits of the flags.
        // The other bits stay as they are.
        window->moreFlags &= static_cast<std::uint16_t>(~kWindowSkinOn);
        KillQuonWindow(window);
        KillQuonWindow(other);
    }
}

// The only checks on the result are that each surface exists and its picture is written; how the
// windows look is left to whoever opens the files.
TEST_F(WindowFramePainting, WindowPicture) {
    // A runtime window without a system menu (caption icon and title font drawn by the window) over
    // a window with the default caption, icon and buttons, each with a few draw items.
    CQuonWnd* plain = Make(0, 0, 280, 160);
    CQuonWnd* custom = Make(300, 0, 280, 160);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(custom, nullptr);
    win::SetWindowText(plain->GetSafeHwnd(), "Default caption");
    SetSystemMenu(*custom, false);
    CQuonFont* font = MakeFontObject("Arial", 10, kFontBold | kFontItalic, win::RGB(255, 230, 120));
    win::SetWindowText(custom->GetSafeHwnd(), "");
    custom->titleText = "Title font";
    custom->titleFont = font;
    win::HICON icon = HalfIcon(kRed);
    win::SendMessage(custom->GetSafeHwnd(), win::WM_SETICON, win::ICON_BIG, reinterpret_cast<win::LPARAM>(icon));
    // The items and the data they point to are locals of this test. They must stay alive while
    // they are linked into a window's list.
    DrawItem block, text;
    DrawItemBlock green{win::RGB(40, 160, 90)};
    DrawItemText words{"Draw items", nullptr, kBlue};
    block.kind = static_cast<std::int32_t>(DrawItemKind::Block);
    block.rect = win::RECT{20, 20, 120, 70};
    block.flags = kDrawItemVisible;
    block.kindData = &green;
    text.kind = static_cast<std::int32_t>(DrawItemKind::Text);
    text.rect = win::RECT{20, 90, 120, 110};
    text.flags = kDrawItemVisible;
    text.kindData = &words;
    for (CQuonWnd* w : {plain, custom}) {
        w->backgroundColour = win::RGB(236, 233, 216);
        // Each window gets one item: the block goes to the plain window and the text to the custom
        // one. The node linked in is part of the item itself.
        AppendListNode(w->drawItems, w == plain ? block.windowNode : text.windowNode, w == plain ? &block : &text);
        // The frame and the client area are repainted by separate calls. The second asks for an
        // erase, so the new background colour is laid down as well.
        RepaintFrame(*w);
        win::RedrawWindow(w->GetSafeHwnd(), nullptr, nullptr,
                          win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_UPDATENOW);
    }
    for (CQuonWnd* w : {plain, custom}) {
        auto surface = win::GetWindowSurface(w->GetSafeHwnd());
        ASSERT_TRUE(surface);
        EXPECT_TRUE(test::WriteSurfacePng(
            *surface, test::ScreenshotPath(w == plain ? "quon_default_caption.png" : "quon_caption_icon_title.png")));
    }
    // The items must leave the lists before the test returns, or the windows would keep links to
    // stack memory that is gone.
    UnlinkListNode(plain->drawItems, &block.windowNode, false);
    UnlinkListNode(custom->drawItems, &text.windowNode, false);
    custom->titleFont = nullptr;
    KillFontObject(font);
    win::DestroyIcon(icon);
}

}  // namespace
}  // namespace orv::gui
