// Draw items painted with a runtime window's background: every kind, visibility, drawing order,
// the areas the background colour leaves to blocks and squares, the update area, and a gadget host
// showing its parent's items.
#include "gui/windows/procedure/draw_item_painting.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/fonts/font_list.h"
#include "gui/windows/objects/draw_item.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"
#include "tests/gui/windows/window_paint_fixture.h"
#include "tests/support/screen/surface_png.h"

namespace orv::gui {
namespace {

// Paints draw items through real window repaints and reads single client pixels back to see what
// landed there. The tests give a window a white background, link hand-made items into its list
// through Items, repaint, and compare pixels with the colour the item or the background should
// leave. List order is drawing order, so the order of the Add calls matters. Items is a local of
// the test body, so its nodes are off the window's list before the fixture's teardown runs.
constexpr win::COLORREF kWhite = win::RGB(255, 255, 255);
constexpr win::COLORREF kBlack = win::RGB(0, 0, 0);
constexpr win::COLORREF kRed = win::RGB(255, 0, 0);
constexpr win::COLORREF kGreen = win::RGB(0, 160, 0);
constexpr win::COLORREF kBlue = win::RGB(0, 0, 255);

// Draw items made by hand and linked into a window's list; unlinked and freed with the holder,
// with the pens and brushes given to it.
class Items {
 public:
    explicit Items(CQuonWnd& window) : window_(window) {}
    ~Items() {
        // The destructor body runs before the members are destroyed, so the nodes still exist
        // while they come off the window's list. Freeing the items first would leave the window
        // pointing at dead nodes.
        for (auto& item : items_) UnlinkListNode(window_.drawItems, &item->windowNode, false);
        for (win::HGDIOBJ object : objects_) win::DeleteObject(object);
    }
    // A copy would unlink the same nodes and delete the same handles a second time.
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;

    // The record type has to be the one that belongs to the kind, because the item keeps only an
    // untyped pointer and nothing here checks the pair. The returned reference stays good after
    // further calls: growing the vector moves the unique_ptrs, not the items they own.
    template <typename Record>
    DrawItem& Add(DrawItemKind kind, win::RECT rect, Record record, bool visible = true) {
        auto data = std::make_shared<Record>(std::move(record));
        // The shared_ptr to void keeps the deleter of the real record type, so records of
        // different kinds can share one list and are still destroyed properly.
        records_.push_back(data);
        auto item = std::make_unique<DrawItem>();
        item->kind = static_cast<std::int32_t>(kind);
        item->rect = rect;
        item->flags = visible ? kDrawItemVisible : 0;
        item->window = &window_;
        // The item only borrows the record. A test can therefore set this pointer to null without
        // leaking anything, as the background test does.
        item->kindData = data.get();
        // Appending makes the order of the Add calls the list order, which puts later items on top
        // of earlier ones.
        AppendListNode(window_.drawItems, item->windowNode, item.get());
        items_.push_back(std::move(item));
        return *items_.back();
    }
    // Takes over the handle and gives it straight back, so a pen or brush can be made inside a
    // record's initialiser. Stock objects are not passed through here, since they are not the
    // test's to delete.
    template <typename Handle>
    Handle Own(Handle object) {
        objects_.push_back(object);
        return object;
    }

 private:
    CQuonWnd& window_;
    std::vector<std::unique_ptr<DrawItem>> items_;
    std::vector<std::shared_ptr<void>> records_;
    std::vector<win::HGDIOBJ> objects_;
};

// The margins let in the blended edges of smoothed red text on white. A pixel that is 60% red is
// (255, 102, 102) and counts; an even blend, (255, 128, 128), does not, and neither does white.
bool Reddish(win::COLORREF c) { return win::GetRValue(c) > 150 && win::GetGValue(c) < 120 && win::GetBValue(c) < 120; }

class DrawItemPainting : public WindowPaintTest {
 protected:
    // How many reddish pixels the client rectangle holds.
    static int RedPixels(const CQuonWnd& window, win::RECT area) {
        int count = 0;
        // Right and bottom are exclusive, as in the item rectangles: {10, 10, 110, 50} reads 100
        // by 40 pixels.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) count += Reddish(ClientPixel(window, x, y)) ? 1 : 0;
        return count;
    }
    // Everything the client area shows set to black, so that what the background leaves out shows.
    static void Blacken(const CQuonWnd& window) {
        // Draws straight to the window outside of a paint message, so no item or background code
        // runs. The device context is clipped to the client area, which lets one oversized
        // rectangle serve without asking for the window's size.
        win::HDC dc = win::GetDC(window.GetSafeHwnd());
        win::RECT all{0, 0, 2000, 2000};
        win::FillRect(dc, &all, static_cast<win::HBRUSH>(win::GetStockObject(win::BLACK_BRUSH)));
        win::ReleaseDC(window.GetSafeHwnd(), dc);
    }
};

TEST_F(DrawItemPainting, EveryKindPaintsOverTheBackgroundInListOrder) {
    CQuonWnd* window = Make(0, 0, 320, 200);
    ASSERT_NE(window, nullptr);
    window->backgroundColour = kWhite;
    Items items(*window);
    // A 2 by 2 block, stored row by row: red at (10, 10), the second entry at (11, 10), blue at
    // (10, 11) and black at (11, 11). The second has its top byte set, which makes it a skipped
    // pixel, so the background's white is expected there instead of green.
    items.Add(DrawItemKind::Pixels, {10, 10, 12, 12}, DrawItemPixels{{kRed, 0xFF000000u | kGreen, kBlue, kBlack}});
    items.Add(DrawItemKind::Block, {20, 10, 40, 30}, DrawItemBlock{kGreen});
    items.Add(DrawItemKind::Square, {50, 10, 80, 40},
              DrawItemShape{items.Own(win::CreatePen(win::PS_SOLID, 1, kRed)), items.Own(win::CreateSolidBrush(kBlue)),
                            kRed, kBlue, 1});
    // The rectangle reaches one pixel beyond the ends of the line on the upper left side. GDI does
    // not draw the end point of a line, so (160, 40) is expected to stay white although the
    // rectangle holds it.
    items.Add(DrawItemKind::Line, {129, 9, 161, 41},
              DrawItemLine{130, 10, 160, 40, items.Own(win::CreatePen(win::PS_SOLID, 1, kRed)), kRed, 1});
    items.Add(DrawItemKind::Ellipse, {170, 10, 200, 40},
              DrawItemShape{nullptr, items.Own(win::CreateSolidBrush(kGreen)), 0, kGreen, 1});
    items.Add(DrawItemKind::Block, {210, 10, 240, 40}, DrawItemBlock{kGreen}, false);  // hidden
    items.Add(DrawItemKind::Block, {250, 10, 270, 30}, DrawItemBlock{kGreen});
    // Overlaps the block before it in x 260 to 269 and y 20 to 29. The probe at (265, 25) lies in
    // that overlap and shows the order; the one at (255, 15) lies only in the earlier block.
    items.Add(DrawItemKind::Block, {260, 20, 280, 40}, DrawItemBlock{kRed});  // later: on top
    Repaint(*window);
    const struct {
        const char* what;
        int x, y;
        win::COLORREF expected;
    } probes[] = {
        {"pixel", 10, 10, kRed},
        {"skipped pixel", 11, 10, kWhite},
        {"pixel", 10, 11, kBlue},
        {"block", 20, 10, kGreen},
        {"block", 39, 29, kGreen},
        {"past the block", 40, 30, kWhite},
        {"square outline", 50, 10, kRed},
        {"square inside", 65, 25, kBlue},
        {"past the square", 80, 40, kWhite},
        {"line", 130, 10, kRed},
        {"line", 145, 25, kRed},
        {"line's last point", 160, 40, kWhite},
        {"ellipse", 185, 25, kGreen},
        {"ellipse's corner", 170, 10, kWhite},
        {"hidden", 225, 25, kWhite},
        {"earlier item", 255, 15, kGreen},
        {"later item on top", 265, 25, kRed},
    };
    for (const auto& p : probes)
        EXPECT_EQ(ClientPixel(*window, p.x, p.y), p.expected) << p.what << " " << p.x << "," << p.y;
}

TEST_F(DrawItemPainting, BackgroundLeavesBlocksAndSquaresButNotLinesToTheItems) {
    CQuonWnd* window = Make(0, 0, 320, 200);
    window->backgroundColour = kWhite;
    Items items(*window);
    // A square with the hollow brush does not cover its inside: what shows there is what the
    // background left.
    items.Add(DrawItemKind::Square, {10, 10, 60, 60},
              DrawItemShape{items.Own(win::CreatePen(win::PS_SOLID, 1, kRed)),
                            static_cast<win::HBRUSH>(win::GetStockObject(win::NULL_BRUSH)), kRed, 0, 1});
    items.Add(DrawItemKind::Line, {69, 9, 111, 51},
              DrawItemLine{70, 10, 110, 50, items.Own(win::CreatePen(win::PS_SOLID, 1, kRed)), kRed, 1});
    DrawItem& hidden = items.Add(DrawItemKind::Block, {120, 10, 160, 50}, DrawItemBlock{kGreen}, false);
    // Has to come before the repaint: only on black does a spot the background skipped differ from
    // one it painted white.
    Blacken(*window);
    Repaint(*window);
    EXPECT_EQ(ClientPixel(*window, 10, 10), kRed);
    EXPECT_EQ(ClientPixel(*window, 35, 35), kBlack);   // left out by the background
    // The point lies inside the line item's rectangle but off its diagonal, which passes x 100 at
    // y 40. White here shows that the rectangle of a line is not left out.
    EXPECT_EQ(ClientPixel(*window, 100, 20), kWhite);  // beside the line: background
    EXPECT_EQ(ClientPixel(*window, 140, 30), kWhite);  // a hidden block's area is not left out
    hidden.flags |= kDrawItemVisible;
    hidden.kindData = nullptr;  // no record: left out, but nothing drawn
    // The first repaint turned the hidden block's area white, so it has to be black again before
    // the second one can show that it is now left out.
    Blacken(*window);
    Repaint(*window);
    EXPECT_EQ(ClientPixel(*window, 140, 30), kBlack);
}

TEST_F(DrawItemPainting, ItemsOutsideTheUpdateAreaAreNotRepainted) {
    CQuonWnd* window = Make(0, 0, 320, 200);
    window->backgroundColour = kWhite;
    Items items(*window);
    DrawItem& block = items.Add(DrawItemKind::Block, {100, 100, 140, 140}, DrawItemBlock{kGreen});
    Repaint(*window);
    // Changes the record only. Nothing is invalidated, so the screen keeps the old green until an
    // update area touches the block.
    static_cast<DrawItemBlock*>(block.kindData)->colour = kBlue;
    win::RECT elsewhere{0, 0, 50, 50};
    win::InvalidateRect(window->GetSafeHwnd(), &elsewhere, 1);
    // UpdateWindow paints the invalid area at once, so the pixels can be read directly afterwards.
    win::UpdateWindow(window->GetSafeHwnd());
    EXPECT_EQ(ClientPixel(*window, 120, 120), kGreen);
    // Covers only pixels 110 to 119 of a block that runs from 100 to 139. The block is drawn again
    // with its new colour, but clipped, which leaves it in two colours.
    win::RECT over{110, 110, 120, 120};
    win::InvalidateRect(window->GetSafeHwnd(), &over, 1);
    win::UpdateWindow(window->GetSafeHwnd());
    EXPECT_EQ(ClientPixel(*window, 115, 115), kBlue);
    EXPECT_EQ(ClientPixel(*window, 130, 130), kGreen);  // outside the update area
}

TEST_F(DrawItemPainting, TextIsDrawnTransparentInItsColourAndFont) {
    CQuonWnd* window = Make(0, 0, 320, 200);
    window->backgroundColour = kWhite;
    // The font's own colour is black while the item asks for red, so counting red pixels also
    // shows that the item's colour wins.
    CQuonFont* big = MakeFontObject("Arial", 24, kFontBold, kBlack);
    ASSERT_NE(big, nullptr);
    Items items(*window);
    items.Add(DrawItemKind::Text, {10, 10, 110, 40}, DrawItemText{"Draw", nullptr, kRed});
    items.Add(DrawItemKind::Text, {10, 60, 110, 100}, DrawItemText{"Draw", big, kRed});
    Repaint(*window);
    const int small = RedPixels(*window, {10, 10, 110, 50});
    const int large = RedPixels(*window, {10, 60, 110, 110});
    EXPECT_GT(small, 10);
    // Compares the two counts with each other, because exact numbers depend on how the font is
    // rendered. With 60 red pixels in the small text, the large one needs at least 121.
    EXPECT_GT(large, 2 * small);
    EXPECT_EQ(ClientPixel(*window, 9, 12), kWhite);
    EXPECT_EQ(RedPixels(*window, {0, 0, 10, 150}), 0);  // nothing left of the item's corner
    // Items does not own the font, so the test frees it itself.
    KillFontObject(big);
}

TEST_F(DrawItemPainting, AGadgetHostShowsItsParentsItemsAligned) {
    CQuonWnd* parent = Make(0, 0, 300, 200);
    CQuonWnd* host = Make(40, 30, 100, 60, parent);
    ASSERT_NE(host, nullptr);
    parent->backgroundColour = kWhite;
    Items items(*parent);
    items.Add(DrawItemKind::Block, {60, 60, 80, 75}, DrawItemBlock{kGreen});
    // Set by hand after creation, with no control hosted; the kind alone makes the window paint as
    // a gadget host.
    host->gadgetKind = GadgetKind::Button;
    Repaint(*parent);
    Repaint(*host);
    // Parent client points, read through the host's client area.
    const struct {
        int x, y;
        win::COLORREF expected;
    } probes[] = {{61, 61, kGreen}, {79, 74, kGreen}, {80, 75, kWhite}};
    for (const auto& p : probes) {
        // Going through screen coordinates takes the host's position and any frame into account,
        // so the probes can be written in the parent's client coordinates.
        win::POINT at{p.x, p.y};
        win::ClientToScreen(parent->GetSafeHwnd(), &at);
        win::ScreenToClient(host->GetSafeHwnd(), &at);
        // A negative coordinate would lie outside the host's client area, where reading a pixel
        // says nothing about the items.
        ASSERT_GE(at.x, 0);
        ASSERT_GE(at.y, 0);
        EXPECT_EQ(ClientPixel(*host, at.x, at.y), p.expected) << p.x << "," << p.y;
    }
    host->gadgetKind = GadgetKind::None;  // no control to tear down
}

}  // namespace
}  // namespace orv::gui
