// The draw item commands: the makers find their window (a null or dead window makes no item), the
// others their item (a dead item does nothing and reads 0), and forward to the draw items.

#include "gen/commands/images.h"
#include "gui/fonts/font_list.h"
#include "gui/images/draw_items.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

// A handle is the item's address as a number. DrawItemFromHandle turns it back after checking that
// the record is live.
std::uintptr_t HandleOf(const DrawItem* item) { return item != nullptr ? reinterpret_cast<std::uintptr_t>(item) : 0; }
// The bits stay as they are, so a negative number is passed on as a large unsigned one: -1 becomes
// 0xFFFFFFFF.
std::uint32_t Colour(std::int32_t colour) { return static_cast<std::uint32_t>(colour); }

// The handle is resolved anew on each call, so a command on an item killed earlier ends here
// without calling act.
template <typename Act>
void WithItem(std::uintptr_t handle, Act act) {
    if (DrawItem* item = DrawItemFromHandle(handle)) act(item);
}

// The 0 for a dead item can also be a true reading, such as a position of 0, so callers cannot
// tell the two apart by the result.
template <typename Read>
std::int32_t ReadItem(std::uintptr_t handle, Read read) {
    DrawItem* item = DrawItemFromHandle(handle);
    return item != nullptr ? read(item) : 0;
}

}  // namespace

// x and y count from below the window's tool bar; MakeBlock adds its height.
std::uintptr_t MakeWindowBlock(std::uintptr_t window, std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t colour) {
    return HandleOf(MakeBlock(WindowFromHandle(window), x, y, width, height, Colour(colour)));
}

// Square and ellipse share one maker and one kind of record; only the item kind differs.
std::uintptr_t MakeWindowSquare(std::uintptr_t window, std::int32_t x, std::int32_t y, std::int32_t width,
                                std::int32_t height, std::int32_t penColour, std::int32_t fillColour,
                                std::int32_t penWidth) {
    return HandleOf(MakeShape(WindowFromHandle(window), DrawItemKind::Square, x, y, width, height, Colour(penColour),
                              Colour(fillColour), penWidth));
}

std::uintptr_t MakeWindowEllipse(std::uintptr_t window, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, std::int32_t penColour, std::int32_t fillColour,
                                 std::int32_t penWidth) {
    return HandleOf(MakeShape(WindowFromHandle(window), DrawItemKind::Ellipse, x, y, width, height, Colour(penColour),
                              Colour(fillColour), penWidth));
}

// A width or height of 0 or less takes that side from the image, when its pixels can be used.
std::uintptr_t MakeWindowImage(std::uintptr_t window, std::uintptr_t image, std::int32_t x, std::int32_t y,
                               std::int32_t width, std::int32_t height, std::int32_t tile) {
    return HandleOf(MakeImage(WindowFromHandle(window), WinImageFromHandle(image), x, y, width, height, tile));
}

// The ends may be given in any order; MakeLine sorts them for the item's rectangle.
std::uintptr_t MakeWindowLine(std::uintptr_t window, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t colour, std::int32_t width) {
    return HandleOf(MakeLine(WindowFromHandle(window), x1, y1, x2, y2, Colour(colour), width));
}

std::uintptr_t MakeWindowText(std::uintptr_t window, std::int32_t x, std::int32_t y, const char* text,
                              std::uintptr_t font, std::int32_t colour) {
    // A font of 0 is let through, and MakeText puts the default font in place of a null one.
    CQuonFont* found = FontFromHandle(font);
    if (font != 0 && found == nullptr) return 0;  // a dead font makes no item
    return HandleOf(MakeText(WindowFromHandle(window), x, y, text, found, Colour(colour)));
}

// Changes only the image's DIB copy; the result reaches the bitmap and the screen with
// RefreshDrawItem. Items other than images are left alone.
void FloodDrawItemPixels(std::uintptr_t item, std::int32_t colour) {
    WithItem(item, [&](DrawItem* i) { FloodPixels(i, Colour(colour)); });
}
// As with flooding, nothing shows until RefreshDrawItem, so many pixels can be set for a single
// repaint. A point outside the image is ignored.
void SetDrawItemPixel(std::uintptr_t item, std::int32_t x, std::int32_t y, std::int32_t colour) {
    WithItem(item, [&](DrawItem* i) { SetItemPixel(i, x, y, Colour(colour)); });
}
// Reads the DIB copy, so it sees edits that are not refreshed yet. A black pixel, a point outside
// the image and an item that is no image all read 0.
std::int32_t GetDrawItemPixel(std::uintptr_t item, std::int32_t x, std::int32_t y) {
    return ReadItem(item, [&](DrawItem* i) { return static_cast<std::int32_t>(GetItemPixel(i, x, y)); });
}
void RefreshDrawItem(std::uintptr_t item) { WithItem(item, RefreshItem); }
void ShowDrawItem(std::uintptr_t item) { WithItem(item, ShowItem); }
void HideDrawItem(std::uintptr_t item) { WithItem(item, HideItem); }
// Tells the item's own flag only, not whether its window is on the screen.
std::int32_t GetDrawItemVisible(std::uintptr_t item) {
    return ReadItem(item, [](DrawItem* i) { return (i->flags & kDrawItemVisible) != 0 ? 1 : 0; });
}
// Gives 0 at the end of the window's list, so a walk through the items can stop on it.
std::uintptr_t GetDrawItemAfter(std::uintptr_t item) {
    DrawItem* found = DrawItemFromHandle(item);
    return found != nullptr ? HandleOf(ItemAfter(found)) : 0;
}
// The same walk towards the start of the list, with 0 before the first item.
std::uintptr_t GetDrawItemBefore(std::uintptr_t item) {
    DrawItem* found = DrawItemFromHandle(item);
    return found != nullptr ? HandleOf(ItemBefore(found)) : 0;
}
// All four numbers are added to what the item has; PositionDrawItem takes absolute ones.
void MoveDrawItem(std::uintptr_t item, std::int32_t dx, std::int32_t dy, std::int32_t dwidth, std::int32_t dheight) {
    WithItem(item, [&](DrawItem* i) { MoveItem(i, dx, dy, dwidth, dheight); });
}
// A width or height of -1 keeps the present one.
void PositionDrawItem(std::uintptr_t item, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    WithItem(item, [&](DrawItem* i) { PositionItem(i, x, y, width, height); });
}
// The tool bar shifts items only downwards, so left needs no correction, while ItemPosY has to
// take the height off.
std::int32_t GetDrawItemPosX(std::uintptr_t item) {
    return ReadItem(item, [](DrawItem* i) { return static_cast<std::int32_t>(i->rect.left); });
}
std::int32_t GetDrawItemPosY(std::uintptr_t item) { return ReadItem(item, ItemPosY); }
std::int32_t GetDrawItemWidth(std::uintptr_t item) { return ReadItem(item, ItemWidth); }
std::int32_t GetDrawItemHeight(std::uintptr_t item) { return ReadItem(item, ItemHeight); }
// rect must have room for four 32-bit integers: left, top, right, bottom. A null pointer is
// ignored.
void GetDrawItemRect(std::uintptr_t item, void* rect) {
    WithItem(item, [&](DrawItem* i) { GetItemRect(i, static_cast<std::int32_t*>(rect)); });
}
// Takes the same four edges, in the same order, as GetDrawItemRect gives, so a rectangle that was
// read can be written back.
void SetDrawItemRect(std::uintptr_t item, void* rect) {
    WithItem(item, [&](DrawItem* i) { SetItemRect(i, static_cast<const std::int32_t*>(rect)); });
}
// The item's rectangle is measured again for the new text, so its width and height may change.
void SetDrawItemText(std::uintptr_t item, const char* text) {
    WithItem(item, [&](DrawItem* i) { SetItemText(i, text); });
}
// Sets both the outline and the fill of a square or ellipse; an image item is unaffected.
void SetDrawItemColor(std::uintptr_t item, std::int32_t colour) {
    WithItem(item, [&](DrawItem* i) { SetItemColor(i, Colour(colour)); });
}
// Whether a new font should re-measure a text item is not settled: the item keeps its font.
void SetDrawItemFont(std::uintptr_t, std::uintptr_t) {}
std::int32_t GetDrawItemZOrder3D(std::uintptr_t) { return 0; }
void SetDrawItemZOrder3D(std::uintptr_t, std::int32_t) {}
// The inner call passes a DrawItem pointer and so reaches the function of the same name in
// orv::gui, not this one. That function accepts the null of a dead handle.
void KillDrawItem(std::uintptr_t item) { KillDrawItem(DrawItemFromHandle(item)); }

}  // namespace orv::cmd
