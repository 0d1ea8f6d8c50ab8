// Draw items through their commands: rectangles under a tool bar, lines, order, moves, colours,
// texts, image items with pixel editing and refresh, and what the window shows of them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "gui/fonts/font_list.h"
#include "gui/images/draw_items.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_coordinates.h"
#include "platform/win/placement/window_placement.h"
#include "platform/win/windows/window_relations.h"
#include "tests/gui/images/image_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::test {
namespace {

namespace win = platform::win;

constexpr std::int32_t kRed = 0x0000FF, kGreen = 0x00A000, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

class DrawItems : public ImageFixture {
 protected:
    static void Repaint(const CQuonWnd* window) {
        win::InvalidateRect(Hwnd(window), nullptr, 1);
        win::UpdateWindow(Hwnd(window));
    }
    // The colour (0x00BBGGRR) at client coordinates, read from the window's surface.
    static std::int32_t ClientPixel(const CQuonWnd* window, int x, int y) {
        win::POINT p{x, y};
        win::ClientToScreen(Hwnd(window), &p);
        win::RECT r{};
        win::GetWindowRect(Hwnd(window), &r);
        auto surface = win::GetWindowSurface(Hwnd(window));
        const std::uint32_t v = surface->At(p.x - r.left, p.y - r.top);
        return static_cast<std::int32_t>(win::RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF));
    }
    // The window's update region's box (client coordinates), cleared afterwards.
    static win::RECT TakeUpdateBox(const CQuonWnd* window) {
        win::RECT box{};
        win::GetUpdateRect(Hwnd(window), &box, 0);
        win::ValidateRect(Hwnd(window), nullptr);
        return box;
    }
    static void ExpectRect(const win::RECT& got, std::array<int, 4> want) {
        EXPECT_EQ((std::array<int, 4>{got.left, got.top, got.right, got.bottom}), want);
    }
    static gui::DrawItem* Item(std::uintptr_t handle) { return gui::DrawItemFromHandle(handle); }
};

TEST_F(DrawItems, RectanglesSitBelowTheToolBarAndLinesGetAOnePixelMargin) {
    CQuonWnd* window = Make(50, 50, 200, 150);
    DockBarHost(window, gui::GadgetKind::ToolBar, 26);
    ASSERT_EQ(window->GetToolBarHeight(), 26);
    const std::uintptr_t block = cmd.MakeWindowBlock(window->Handle(), 10, 10, 20, 5, kRed);
    ExpectRect(Item(block)->rect, {10, 36, 30, 41});
    EXPECT_EQ(cmd.GetDrawItemPosY(block), 10);
    EXPECT_EQ(cmd.GetDrawItemPosX(block), 10);
    EXPECT_EQ(cmd.GetDrawItemWidth(block), 20);
    EXPECT_EQ(cmd.GetDrawItemHeight(block), 5);
    std::int32_t rect[4] = {};
    cmd.GetDrawItemRect(block, rect);
    EXPECT_EQ((std::array<int, 4>{rect[0], rect[1], rect[2], rect[3]}), (std::array<int, 4>{10, 10, 30, 15}));
    const std::int32_t moved[4] = {1, 2, 3, 4};
    cmd.SetDrawItemRect(block, const_cast<std::int32_t*>(moved));
    ExpectRect(Item(block)->rect, {1, 28, 3, 30});
    cmd.SetDrawItemRect(block, nullptr);  // nothing
    ExpectRect(Item(block)->rect, {1, 28, 3, 30});

    CQuonWnd* plain = Make(300, 50, 100, 100);
    const std::uintptr_t line = cmd.MakeWindowLine(plain->Handle(), 5, 5, 1, 9, kBlue, 1);
    ExpectRect(Item(line)->rect, {0, 4, 6, 10});
    const std::uintptr_t toolLine = cmd.MakeWindowLine(window->Handle(), 5, 5, 1, 9, kBlue, 1);
    ExpectRect(Item(toolLine)->rect, {0, 30, 6, 36});
    EXPECT_EQ(cmd.MakeWindowBlock(0, 0, 0, 5, 5, kRed), 0u);
    EXPECT_EQ(cmd.MakeWindowImage(window->Handle(), 0, 0, 0, 5, 5, 0), 0u);
    cmd.KillWindow(window->Handle());
    cmd.KillWindow(plain->Handle());
    EXPECT_EQ(Item(block), nullptr);  // a window takes its items along
}

TEST_F(DrawItems, ItemsPaintInOrderAndMovesRepaintOnlyWhenSomethingMoves) {
    CQuonWnd* window = Make(50, 50, 160, 120);
    const std::uintptr_t first = cmd.MakeWindowBlock(window->Handle(), 10, 10, 40, 40, kRed);
    const std::uintptr_t second = cmd.MakeWindowBlock(window->Handle(), 30, 30, 40, 40, kGreen);
    EXPECT_EQ(cmd.GetDrawItemAfter(first), second);
    EXPECT_EQ(cmd.GetDrawItemBefore(second), first);
    EXPECT_EQ(cmd.GetDrawItemAfter(second), 0u);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 40, 40), kGreen);  // the later item covers the earlier
    EXPECT_EQ(ClientPixel(window, 15, 15), kRed);

    TakeUpdateBox(window);
    cmd.MoveDrawItem(first, 0, 0, 0, 0);
    ExpectRect(TakeUpdateBox(window), {0, 0, 0, 0});
    cmd.MoveDrawItem(first, 5, 0, 10, 0);
    ExpectRect(Item(first)->rect, {15, 10, 65, 50});
    ExpectRect(TakeUpdateBox(window), {10, 10, 65, 50});  // old and new rectangle
    cmd.PositionDrawItem(first, 100, 60, -1, -1);
    ExpectRect(Item(first)->rect, {100, 60, 150, 100});
    cmd.PositionDrawItem(first, 0, 0, 8, 9);
    ExpectRect(Item(first)->rect, {0, 0, 8, 9});

    cmd.HideDrawItem(second);
    EXPECT_EQ(cmd.GetDrawItemVisible(second), 0);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 40, 40), kWhite);
    cmd.ShowDrawItem(second);
    EXPECT_EQ(cmd.GetDrawItemVisible(second), 1);
    cmd.KillDrawItem(first);
    EXPECT_EQ(cmd.GetDrawItemBefore(second), 0u);
    EXPECT_EQ(cmd.GetDrawItemZOrder3D(second), 0);
    cmd.SetDrawItemZOrder3D(second, 5);
    EXPECT_EQ(cmd.GetDrawItemZOrder3D(second), 0);
    cmd.KillWindow(window->Handle());
}

TEST_F(DrawItems, ColoursTextsAndFontsChangeWhatTheyApplyTo) {
    CQuonWnd* window = Make(50, 50, 200, 120);
    const std::uintptr_t square = cmd.MakeWindowSquare(window->Handle(), 10, 10, 30, 30, kRed, kGreen, 3);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 10, 10), kRed);
    EXPECT_EQ(ClientPixel(window, 25, 25), kGreen);
    cmd.SetDrawItemColor(square, kBlue);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 10, 10), kBlue);
    EXPECT_EQ(ClientPixel(window, 25, 25), kBlue);

    // Without the default font a text item with no font of its own is not made.
    ASSERT_EQ(gui::GetDefaultFont(), nullptr);
    EXPECT_EQ(cmd.MakeWindowText(window->Handle(), 60, 10, "Hi", 0, kRed), 0u);
    gui::CreateDefaultFonts();
    const std::uintptr_t text = cmd.MakeWindowText(window->Handle(), 60, 10, "Hi", 0, kRed);
    ASSERT_NE(text, 0u);
    const int shortWidth = cmd.GetDrawItemWidth(text);
    EXPECT_GT(shortWidth, 0);
    EXPECT_GT(cmd.GetDrawItemHeight(text), 0);
    cmd.SetDrawItemText(text, "Hello there");
    EXPECT_GT(cmd.GetDrawItemWidth(text), shortWidth);
    cmd.SetDrawItemText(square, "ignored");  // not a text item

    // Killing a text item gives back its font: a font killed while held goes then.
    const std::uintptr_t font = cmd.LoadFont("Arial", 20, 1, 0);
    const std::uintptr_t big = cmd.MakeWindowText(window->Handle(), 60, 40, "Big", font, kBlue);
    cmd.SetDrawItemFont(big, 0);  // changes nothing
    cmd.KillFont(font);
    EXPECT_NE(gui::FontFromHandle(font), nullptr);
    cmd.KillDrawItem(big);
    EXPECT_EQ(gui::FontFromHandle(font), nullptr);
    cmd.KillWindow(window->Handle());
    gui::FreeAllFonts();
}

TEST_F(DrawItems, PixelEditsReachTheWindowOnlyAfterARefreshThroughTheDirtyRectangle) {
    CQuonWnd* window = Make(50, 50, 160, 120);
    const std::uintptr_t image = cmd.MakeWinImage(8, 6);
    const std::uintptr_t item = cmd.MakeWindowImage(window->Handle(), image, 20, 10, 0, 0, 0);
    ASSERT_NE(item, 0u);
    EXPECT_EQ(cmd.GetDrawItemWidth(item), 8);  // the image's own size
    EXPECT_EQ(cmd.GetDrawItemHeight(item), 6);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 23, 12), 0);  // black

    cmd.SetDrawItemPixel(item, 3, 2, kRed);
    EXPECT_EQ(cmd.GetDrawItemPixel(item, 3, 2), kRed);
    cmd.SetDrawItemPixel(item, -1, 2, kRed);  // outside: nothing
    cmd.SetDrawItemPixel(item, 8, 0, kRed);
    EXPECT_EQ(cmd.GetDrawItemPixel(item, 8, 0), 0);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 23, 12), 0);  // not on screen before the refresh
    TakeUpdateBox(window);
    cmd.RefreshDrawItem(item);
    ExpectRect(TakeUpdateBox(window), {22, 12, 24, 14});  // (x - 1, y) to (x + 1, y + 2), moved by the item
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 23, 12), kRed);

    // Flooding changes the image itself: another item showing it shows the new pixels too.
    const std::uintptr_t tiled = cmd.MakeWindowImage(window->Handle(), image, 60, 40, 20, 15, 1);
    cmd.FloodDrawItemPixels(item, kGreen);
    cmd.RefreshDrawItem(item);
    cmd.RefreshDrawItem(tiled);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 23, 12), kGreen);
    EXPECT_EQ(ClientPixel(window, 60 + 17, 40 + 13), kGreen);  // a repeat of the tile
    // Other kinds ignore pixel commands.
    const std::uintptr_t block = cmd.MakeWindowBlock(window->Handle(), 0, 0, 5, 5, kRed);
    cmd.SetDrawItemPixel(block, 1, 1, kGreen);
    EXPECT_EQ(cmd.GetDrawItemPixel(block, 1, 1), 0);
    cmd.KillWinImage(image);  // held by the items: it goes with the window
    cmd.KillWindow(window->Handle());
}

// Positions and sizes at the ends of an int's range: an edge worked out from them stays at the end
// it passed (never wrapping round to the other), the readers answer what an int holds, and the
// window paints what it shows of each item.
TEST_F(DrawItems, EdgesPastTheRangeStopAtItsEnds) {
    constexpr std::int32_t kMax = 2147483647, kMin = -kMax - 1;
    CQuonWnd* window = Make(50, 50, 200, 150);
    DockBarHost(window, gui::GadgetKind::ToolBar, 26);
    gui::CreateDefaultFonts();
    const std::uintptr_t image = cmd.MakeWinImage(8, 6);
    const std::uintptr_t w = window->Handle();
    struct Case {
        const char* name;
        std::uintptr_t item;
        std::array<int, 4> rect;  // as GetDrawItemRect gives it: below the tool bar
        int width, height;
    };
    const Case cases[] = {
        {"block at the far end",
         cmd.MakeWindowBlock(w, kMax, kMax, kMax, kMax, kRed),
         {kMax, kMax - 26, kMax, kMax - 26},
         0,
         0},
        {"block at the near end",
         cmd.MakeWindowBlock(w, kMin, kMin, kMin, kMin, kRed),
         {kMin, kMin, kMin, kMin},
         0,
         -26},
        {"square",
         cmd.MakeWindowSquare(w, kMax, 0, kMax, kMax, kRed, kGreen, 1),
         {kMax, 0, kMax, kMax - 26},
         0,
         kMax - 26},
        {"ellipse",
         cmd.MakeWindowEllipse(w, kMin, kMax, kMax, kMin, kRed, kGreen, 1),
         {kMin, kMax - 26, -1, -27},
         kMax,
         kMin},
        {"image", cmd.MakeWindowImage(w, image, kMax, kMax, kMax, kMax, 0), {kMax, kMax - 26, kMax, kMax - 26}, 0, 0},
        {"line across the range",
         cmd.MakeWindowLine(w, kMin, kMin, kMax, kMax, kBlue, 1),
         {kMin, kMin, kMax, kMax - 26},
         kMax,
         kMax},
        {"text at the far end",
         cmd.MakeWindowText(w, kMax, kMax, "Hi", 0, kRed),
         {kMax, kMax - 26, kMax, kMax - 26},
         0,
         0},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, 0u) << c.name;
        std::int32_t rect[4] = {};
        cmd.GetDrawItemRect(c.item, rect);
        EXPECT_EQ((std::array<int, 4>{rect[0], rect[1], rect[2], rect[3]}), c.rect) << c.name;
        EXPECT_EQ(cmd.GetDrawItemWidth(c.item), c.width) << c.name;
        EXPECT_EQ(cmd.GetDrawItemHeight(c.item), c.height) << c.name;
    }
    Repaint(window);
    EXPECT_TRUE(WriteSurfacePng(*win::GetWindowSurface(Hwnd(window)), ScreenshotPath("draw_items_range_ends.png")));
    EXPECT_EQ(ClientPixel(window, 100, 100 + 13), kBlue) << "the line crosses the window";
    EXPECT_EQ(ClientPixel(window, 100, 60), kWhite);

    // Moves, placements and rectangles past the ends: a block grown to the far end from inside the
    // window covers the rest of it.
    const std::uintptr_t block = cmd.MakeWindowBlock(w, 150, 10, 10, 10, kGreen);
    cmd.MoveDrawItem(block, 0, 0, kMax, kMax);
    ExpectRect(Item(block)->rect, {150, 36, kMax, kMax});
    cmd.MoveDrawItem(block, kMax, kMax, kMax, kMax);
    ExpectRect(Item(block)->rect, {kMax, kMax, kMax, kMax});
    cmd.MoveDrawItem(block, kMin, kMin, kMin, kMin);
    ExpectRect(Item(block)->rect, {-1, -1, kMin, kMin});
    cmd.PositionDrawItem(block, kMax, kMax, kMax, kMax);
    ExpectRect(Item(block)->rect, {kMax, kMax, kMax, kMax});
    cmd.PositionDrawItem(block, kMin, kMin, -1, -1);  // the size kept: the far edges move by as much
    ExpectRect(Item(block)->rect, {kMin, kMin + 26, kMin, kMin + 26});
    EXPECT_EQ(cmd.GetDrawItemPosY(block), kMin);
    const std::int32_t wide[4] = {kMin, kMin, kMax, kMax};
    cmd.SetDrawItemRect(block, const_cast<std::int32_t*>(wide));
    ExpectRect(Item(block)->rect, {kMin, kMin + 26, kMax, kMax});
    EXPECT_EQ(cmd.GetDrawItemWidth(block), kMax);
    cmd.PositionDrawItem(block, 150, 10, kMax, kMax);
    Repaint(window);
    EXPECT_EQ(ClientPixel(window, 180, 100), kGreen);
    EXPECT_EQ(ClientPixel(window, 140, 100), kWhite);

    // An image item at the far end keeps its pixel edits inside the range when refreshed.
    const std::uintptr_t far = cases[4].item;
    cmd.SetDrawItemPixel(far, 7, 5, kRed);
    cmd.RefreshDrawItem(far);
    Repaint(window);
    cmd.KillWinImage(image);
    cmd.KillWindow(w);
    gui::FreeAllFonts();
}

TEST_F(DrawItems, AWindowWithImagesAndItemsIsPaintedAsAScreenshotShows) {
    CQuonWnd* window = Make(40, 40, 240, 170);
    DockBarHost(window, gui::GadgetKind::ToolBar, 26);
    const std::uintptr_t background = Load(Gradient(24, 24, false), "background.bmp");
    cmd.SetWindowBackgroundImage(window->Handle(), background);
    cmd.SetWindowBackgroundImageMode(window->Handle(), 0);
    const std::uintptr_t photo = Load(FewColours(40, 30, 5), "photo.bmp");
    cmd.MakeWindowImage(window->Handle(), photo, 10, 10, 0, 0, 0);
    cmd.MakeWindowImage(window->Handle(), photo, 60, 10, 90, 45, 1);
    cmd.MakeWindowBlock(window->Handle(), 10, 70, 40, 20, kRed);
    cmd.MakeWindowSquare(window->Handle(), 60, 70, 40, 30, kBlue, kWhite, 2);
    cmd.MakeWindowEllipse(window->Handle(), 110, 70, 50, 30, kGreen, kWhite, 1);
    cmd.MakeWindowLine(window->Handle(), 170, 70, 220, 110, kRed, 3);
    gui::CreateDefaultFonts();
    cmd.MakeWindowText(window->Handle(), 10, 110, "Draw items", 0, kBlue);
    Repaint(window);
    EXPECT_TRUE(WriteSurfacePng(*win::GetWindowSurface(Hwnd(window)), ScreenshotPath("draw_items_window.png")));
    const Picture photoPixels = FewColours(40, 30, 5);
    const std::uint32_t corner = photoPixels.At(39, 29);
    EXPECT_EQ(ClientPixel(window, 10 + 39, 26 + 10 + 29),
              static_cast<std::int32_t>(win::RGB(corner >> 16 & 0xFF, corner >> 8 & 0xFF, corner & 0xFF)));
    EXPECT_EQ(ClientPixel(window, 20, 26 + 75), kRed);
    cmd.KillWinImage(photo);
    cmd.KillWindow(window->Handle());
    cmd.KillWinImage(background);
    gui::FreeAllFonts();
}

}  // namespace
}  // namespace orv::test
