/*
 * Keeps the blocks, shapes, lines, texts and images laid over a window as a linked list of items,
 * each holding a rectangle and a record of its kind's data. The makers fill a record and pass it
 * to Link, which appends the item to the window's list. Rectangles are stored with the tool bar's
 * height added, while callers give and get positions without it. Changes only mark areas of the
 * window for repainting; no painting is done here. Pixel edits go to an image's DIB copy and reach
 * its bitmap in RefreshItem.
 */
#include "gui/images/draw_items.h"

#include <algorithm>
#include <memory>

#include "gui/fonts/font_list.h"
#include "gui/images/bitmap_pixels.h"
#include "host/binding/live_records.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/text.h"
#include "platform/win/painting/gdi_objects.h"
#include "platform/win/painting/invalidation.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/coordinate_range.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// An item without a window counts as having no tool bar, so its stored and reported positions are
// the same.
int ToolBar(const DrawItem* item) { return item->window != nullptr ? item->window->GetToolBarHeight() : 0; }

// A position plus a size or an offset, held in the coordinate range: a program's numbers may be
// anything, and an item's rectangle keeps edges an int holds.
win::LONG Add(std::int64_t a, std::int64_t b) { return win::HeldCoordinate(a + b); }

// The rectangle of an item at (x, y) below a tool bar of height t, of the size given.
win::RECT ItemRect(std::int32_t x, std::int32_t y, std::int32_t t, std::int32_t width, std::int32_t height) {
    // The bottom is built on the shifted top: y 10, a tool bar of 28 and height 20 give top 38 and
    // bottom 58. Adding the height to y alone would lose the tool bar.
    const win::LONG top = Add(y, t);
    return win::RECT{x, top, Add(x, width), Add(top, height)};
}

// Marks the rectangle as it is at this moment, with its background to be erased. Code that moves
// or resizes an item therefore calls it before the change for the old area and again after it for
// the new one.
void Invalidate(const DrawItem* item) {
    if (item->window != nullptr && item->window->GetSafeHwnd() != nullptr)
        win::InvalidateRect(item->window->GetSafeHwnd(), &item->rect, 1);
}

win::HPEN SolidPen(std::int32_t width, win::COLORREF colour) {
    // Only the low 16 bits of the width are used: 65537 gives a pen of width 1. The caller owns
    // the pen.
    return win::CreatePen(win::PS_SOLID, static_cast<std::uint16_t>(width), colour);
}

// A new item of the kind on the window: rectangle set, invalidated, linked visible at the end.
template <typename Record>
DrawItem* Link(CQuonWnd* window, DrawItemKind kind, const win::RECT& rect, std::unique_ptr<Record> record) {
    auto* item = new DrawItem();
    item->kind = static_cast<std::int32_t>(kind);
    item->rect = rect;
    item->window = window;
    Invalidate(item);
    // The item now owns the record through an untyped pointer. FreeRecord picks the type to delete
    // by kind, so the kind passed in must match Record.
    item->kindData = record.release();
    item->flags |= kDrawItemVisible;
    // New items go to the end of the list, so ItemAfter walks them in the order in which they were
    // made.
    AppendListNode(window->drawItems, item->windowNode, item);
    return item;
}

// kindData has no type of its own, so the kind must be checked before the cast.
DrawItemImage* ImageRecord(DrawItem* item) {
    if (item == nullptr || item->kind != static_cast<std::int32_t>(DrawItemKind::Image)) return nullptr;
    return static_cast<DrawItemImage*>(item->kindData);
}

// The pixel view of an image item's bitmap form; false for other kinds or an item without one.
bool ViewOf(DrawItem* item, DibView* view) {
    // The view points into the image's own DIB, not into a copy: writing through it changes the
    // pixels for each item that shares the image.
    DrawItemImage* record = ImageRecord(item);
    return record != nullptr && record->image != nullptr && view->Attach(&record->image->dib);
}

win::HBRUSH PatternOf(const WinImage* image) {
    // Built from the DIB copy rather than from the image's bitmap, so the brush shows edits that
    // have not been written to the bitmap yet.
    win::HBITMAP bitmap = BitmapOfSurface(SurfaceOfDib(image->dib));
    if (bitmap == nullptr) return nullptr;
    win::HBRUSH brush = win::CreatePatternBrush(bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap can go; the caller owns the
    // brush.
    win::DeleteObject(bitmap);
    return brush;
}

win::SIZE TextExtent(CQuonWnd* window, const std::string& text, const CQuonFont* font) {
    win::SIZE size{0, 0};
    win::HWND hwnd = window != nullptr ? window->GetSafeHwnd() : nullptr;
    // A null window handle gives the device context of the whole screen, so text can be measured
    // without a window.
    win::HDC dc = win::GetDC(hwnd);
    if (dc == nullptr) return size;
    // Without a system font the text is measured in the font that the device context already has.
    const win::HGDIOBJ old =
        font != nullptr && font->systemFont != nullptr ? win::SelectObject(dc, font->systemFont) : nullptr;
    win::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font is put back before the device context is released, so that it is not left selected
    // there.
    if (old != nullptr) win::SelectObject(dc, old);
    win::ReleaseDC(hwnd, dc);
    return size;
}

// Frees the record and the GDI objects that it owns. kindData must not be null, since the shape,
// image, line and text cases read through it.
void FreeRecord(DrawItem* item) {
    switch (static_cast<DrawItemKind>(item->kind)) {
        case DrawItemKind::Pixels:
            delete static_cast<DrawItemPixels*>(item->kindData);
            break;
        case DrawItemKind::Block:
            delete static_cast<DrawItemBlock*>(item->kindData);
            break;
        case DrawItemKind::Square:
        case DrawItemKind::Ellipse: {
            auto* shape = static_cast<DrawItemShape*>(item->kindData);
            if (shape->pen != nullptr) win::DeleteObject(shape->pen);
            if (shape->brush != nullptr) win::DeleteObject(shape->brush);
            delete shape;
            break;
        }
        case DrawItemKind::Image: {
            auto* image = static_cast<DrawItemImage*>(item->kindData);
            if (image->patternBrush != nullptr) win::DeleteObject(image->patternBrush);
            // Gives back the reference that MakeImage took with AddRef.
            if (image->image != nullptr) WinImage::ReleaseRef(WinImageFromHandle(image->image->Handle()));
            delete image;
            break;
        }
        case DrawItemKind::Line: {
            auto* line = static_cast<DrawItemLine*>(item->kindData);
            if (line->pen != nullptr) win::DeleteObject(line->pen);
            delete line;
            break;
        }
        case DrawItemKind::Text: {
            auto* text = static_cast<DrawItemText*>(item->kindData);
            // A font freed with every other at the GUI's shutdown has nothing left to release.
            if (text->font != nullptr && FontFromHandle(text->font->Handle()) != nullptr)
                CQuonFont::ReleaseRef(text->font);
            delete text;
            break;
        }
    }
    // Cleared so that the null checks on kindData elsewhere hold after the record is gone.
    item->kindData = nullptr;
}

// Marks nothing for repainting; a caller that wants the area redrawn must call Invalidate first,
// while the item still exists.
void Destroy(DrawItem* item) {
    item->header.Release();
    // The list node is part of the item, so it must be out of the window's list before the item is
    // deleted.
    if (item->window != nullptr) UnlinkListNode(item->window->drawItems, &item->windowNode, false);
    if (item->kindData != nullptr) FreeRecord(item);
    delete item;
}

}  // namespace

DrawItem* MakeBlock(CQuonWnd* window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    win::COLORREF colour) {
    if (window == nullptr) return nullptr;
    // The height is read once, when the item is made, and becomes part of the stored rectangle.
    const int t = window->GetToolBarHeight();
    auto record = std::make_unique<DrawItemBlock>();
    record->colour = colour;
    return Link(window, DrawItemKind::Block, ItemRect(x, y, t, width, height), std::move(record));
}

// kind must be Square or Ellipse: FreeRecord and SetItemColor choose the record type by it.
DrawItem* MakeShape(CQuonWnd* window, DrawItemKind kind, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, win::COLORREF penColour, win::COLORREF brushColour, std::int32_t penWidth) {
    if (window == nullptr) return nullptr;
    const int t = window->GetToolBarHeight();
    auto record = std::make_unique<DrawItemShape>();
    record->pen = SolidPen(penWidth, penColour);
    record->brush = win::CreateSolidBrush(brushColour);
    // The colours and width are kept beside the pen and brush, as SetItemColor needs the width to
    // make a new pen.
    record->penColour = penColour;
    record->brushColour = brushColour;
    record->penWidth = penWidth;
    return Link(window, kind, ItemRect(x, y, t, width, height), std::move(record));
}

DrawItem* MakeImage(CQuonWnd* window, WinImage* image, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::int32_t tile) {
    if (window == nullptr || image == nullptr) return nullptr;
    const int t = window->GetToolBarHeight();
    // An image without a usable DIB still gets an item, with an empty record: it can be moved,
    // shown and killed, while the pixel functions and RefreshItem do nothing with it.
    auto record = std::make_unique<DrawItemImage>();
    WinImage* b = GetForm(image, ImageForm::Bitmap);
    std::int32_t dibWidth = 0, dibHeight = 0;
    if (b != nullptr && DibSize(b->dib, &dibWidth, &dibHeight)) {
        record->patternBrush = PatternOf(b);
        if (record->patternBrush != nullptr) {
            // Each side is filled in on its own: width 0 and height 50 for a 32 x 16 image give an
            // item of 32 x 50.
            if (width <= 0) width = dibWidth;
            if (height <= 0) height = dibHeight;
            record->image = b;
            // The item holds its own reference to the bitmap form, so the caller may let go of the
            // image. FreeRecord gives it back.
            b->AddRef();
            record->tile = tile;
        }
    }
    return Link(window, DrawItemKind::Image, ItemRect(x, y, t, width, height), std::move(record));
}

DrawItem* MakeLine(CQuonWnd* window, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   win::COLORREF colour, std::int32_t width) {
    if (window == nullptr) return nullptr;
    const int t = window->GetToolBarHeight();
    auto record = std::make_unique<DrawItemLine>();
    record->x1 = x1;
    // Both ends are shifted below the tool bar here, so the rectangle made from them needs no
    // further shift.
    record->y1 = Add(y1, t);
    record->x2 = x2;
    record->y2 = Add(y2, t);
    record->pen = SolidPen(width, colour);
    record->colour = colour;
    record->width = width;
    // The box around both ends, widened by 1 on each side. With no tool bar, a line from (10, 5)
    // to (4, 20) gets left 3, top 4, right 11, bottom 21.
    const win::RECT rect{Add(std::min(record->x1, record->x2), -1), Add(std::min(record->y1, record->y2), -1),
                         Add(std::max(record->x1, record->x2), 1), Add(std::max(record->y1, record->y2), 1)};
    return Link(window, DrawItemKind::Line, rect, std::move(record));
}

DrawItem* MakeText(CQuonWnd* window, std::int32_t x, std::int32_t y, const char* text, CQuonFont* font,
                   win::COLORREF colour) {
    if (window == nullptr) return nullptr;
    if (font == nullptr) font = GetDefaultFont();
    if (font == nullptr) return nullptr;
    const int t = window->GetToolBarHeight();
    auto record = std::make_unique<DrawItemText>();
    // Assigning a null pointer to a string is not allowed, so a null text becomes an empty one.
    record->text = text != nullptr ? text : "";
    record->font = font;
    record->colour = colour;
    // A text item has no size of its own from the caller; its rectangle is the extent of the text
    // in the chosen font.
    const win::SIZE extent = TextExtent(window, record->text, font);
    // Paired with ReleaseRef in FreeRecord; the default font is counted in the same way as a given
    // one.
    font->AddRef();
    return Link(window, DrawItemKind::Text, ItemRect(x, y, t, extent.cx, extent.cy), std::move(record));
}

void FloodPixels(DrawItem* item, win::COLORREF colour) {
    DibView view;
    if (!ViewOf(item, &view)) return;
    for (std::int32_t y = 0; y < view.Height(); ++y)
        for (std::int32_t x = 0; x < view.Width(); ++x) view.SetPixel(x, y, colour);
    DrawItemImage* record = ImageRecord(item);
    // The dirty rectangle is in the image's own coordinates, from its top-left; RefreshItem moves
    // it to the item's place in the window.
    record->dirtyRect = win::RECT{0, 0, view.Width(), view.Height()};
    record->dirty = 1;
}

void SetItemPixel(DrawItem* item, std::int32_t x, std::int32_t y, win::COLORREF colour) {
    DibView view;
    // SetPixel does no range check of its own, so Contains must come first.
    if (!ViewOf(item, &view) || !view.Contains(x, y)) return;
    view.SetPixel(x, y, colour);
    DrawItemImage* record = ImageRecord(item);
    // A 2 x 2 area that takes in the pixel: (5, 7) gives left 4, top 7, right 6, bottom 9, the
    // right and bottom edges being exclusive.
    const win::RECT touched{x - 1, y, x + 1, y + 2};
    win::RECT& dirty = record->dirtyRect;
    // After a refresh dirtyRect still holds the old area, so the first edit replaces it and later
    // ones widen it. Pixel (5, 7) followed by (9, 3) gives left 4, top 3, right 10, bottom 9.
    if (record->dirty == 0) {
        dirty = touched;
    } else {
        dirty.left = std::min(dirty.left, touched.left);
        dirty.top = std::min(dirty.top, touched.top);
        dirty.right = std::max(dirty.right, touched.right);
        dirty.bottom = std::max(dirty.bottom, touched.bottom);
    }
    record->dirty = 1;
}

// The 0 for a point outside or an item without pixels is the same value as black.
win::COLORREF GetItemPixel(DrawItem* item, std::int32_t x, std::int32_t y) {
    DibView view;
    if (!ViewOf(item, &view) || !view.Contains(x, y)) return 0;
    return view.GetPixel(x, y);
}

void RefreshItem(DrawItem* item) {
    DrawItemImage* record = ImageRecord(item);
    if (record == nullptr || record->image == nullptr) return;
    WinImage* b = record->image;
    // The brush is made anew even when this item is not dirty, because another item sharing the
    // image may have changed the pixels. The old brush is deleted only once a new one exists, so a
    // failure keeps the old picture.
    if (!b->dib.empty()) {
        if (win::HBRUSH brush = PatternOf(b)) {
            if (record->patternBrush != nullptr) win::DeleteObject(record->patternBrush);
            record->patternBrush = brush;
        }
    }
    if (item->window == nullptr || record->dirty == 0) return;
    const win::RECT& dirty = record->dirtyRect;
    // An image area of 4, 7, 6, 9 in an item at left 100 and top 50 becomes 104, 57, 106, 59 in
    // the window.
    const win::RECT area{Add(dirty.left, item->rect.left), Add(dirty.top, item->rect.top),
                         Add(dirty.right, item->rect.left), Add(dirty.bottom, item->rect.top)};
    record->dirty = 0;
    // The edits reach the bitmap itself: every holder of the image shows them.
    WriteSurfaceToBitmap(b->Bitmap(), SurfaceOfDib(b->dib));
    // Comes after the brush and the bitmap are up to date, so the repaint finds the new pixels.
    // Only the edited area is marked, not the whole item.
    if (item->window->GetSafeHwnd() != nullptr) win::InvalidateRect(item->window->GetSafeHwnd(), &area, 1);
}

void ShowItem(DrawItem* item) {
    // Repaints only on a real change; showing a visible item again costs nothing.
    if ((item->flags & kDrawItemVisible) == 0) Invalidate(item);
    item->flags |= kDrawItemVisible;
}

void HideItem(DrawItem* item) {
    // The area is marked so that what lies behind the item is drawn again. The item stays in the
    // list and keeps its place there.
    if ((item->flags & kDrawItemVisible) != 0) Invalidate(item);
    item->flags &= ~kDrawItemVisible;
}

DrawItem* ItemAfter(DrawItem* item) {
    // owner leads from the list node back to the item that contains it.
    if (item->window == nullptr || item->windowNode.next == nullptr) return nullptr;
    return item->windowNode.next->owner;
}

DrawItem* ItemBefore(DrawItem* item) {
    if (item->window == nullptr || item->windowNode.prev == nullptr) return nullptr;
    return item->windowNode.prev->owner;
}

void MoveItem(DrawItem* item, std::int32_t dx, std::int32_t dy, std::int32_t dwidth, std::int32_t dheight) {
    if (dx == 0 && dy == 0 && dwidth == 0 && dheight == 0) return;
    Invalidate(item);
    win::RECT& r = item->rect;
    // The right edge takes both the shift and the growth: left 10 and right 50 with dx 5 and
    // dwidth 10 become 15 and 65. The sums are made in 64 bits, as two large 32-bit numbers could
    // overflow.
    r = win::RECT{Add(r.left, dx), Add(r.top, dy), Add(r.right, std::int64_t{dx} + dwidth),
                  Add(r.bottom, std::int64_t{dy} + dheight)};
    Invalidate(item);
}

void PositionItem(DrawItem* item, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    win::RECT& r = item->rect;
    const win::LONG top = Add(y, ToolBar(item));
    // An unchanged rectangle is not repainted. A size of -1 is compared as it stands, so passing
    // it normally goes on to the repaint even when the item does not move.
    if (x == r.left && top == r.top && width == std::int64_t{r.right} - r.left &&
        height == std::int64_t{r.bottom} - r.top)
        return;
    Invalidate(item);
    // With -1 the right edge moves as far as the left one: left 10, right 50 and a new x of 30
    // give 50 + 20 = 70. This needs the old left and top, so those are set last.
    r.right = width == -1 ? Add(r.right, std::int64_t{x} - r.left) : Add(x, width);
    r.bottom = height == -1 ? Add(r.bottom, std::int64_t{top} - r.top) : Add(top, height);
    r.left = x;
    r.top = top;
    Invalidate(item);
}

std::int32_t ItemPosY(const DrawItem* item) { return Add(item->rect.top, -ToolBar(item)); }
// The negation is done in 64 bits, since the lowest 32-bit value has no positive counterpart.
std::int32_t ItemWidth(const DrawItem* item) { return Add(item->rect.right, -std::int64_t{item->rect.left}); }
std::int32_t ItemHeight(const DrawItem* item) { return Add(item->rect.bottom, -std::int64_t{item->rect.top}); }

void GetItemRect(const DrawItem* item, std::int32_t* rect) {
    if (rect == nullptr) return;
    const int t = ToolBar(item);
    rect[0] = item->rect.left;
    // Top and bottom both lose the tool bar's height, so their difference is still the item's
    // height.
    rect[1] = Add(item->rect.top, -t);
    rect[2] = item->rect.right;
    rect[3] = Add(item->rect.bottom, -t);
}

void SetItemRect(DrawItem* item, const std::int32_t* rect) {
    if (rect == nullptr) return;
    Invalidate(item);
    // The edges are taken as given, with no check that left is before right or top above bottom.
    item->rect = win::RECT{rect[0], rect[1], rect[2], rect[3]};
    // Without a window there is neither a tool bar to add nor an area to repaint.
    if (item->window == nullptr) return;
    const int t = ToolBar(item);
    item->rect.top = Add(item->rect.top, t);
    item->rect.bottom = Add(item->rect.bottom, t);
    Invalidate(item);
}

void SetItemText(DrawItem* item, const char* text) {
    if (item->kind != static_cast<std::int32_t>(DrawItemKind::Text) || item->kindData == nullptr) return;
    auto* record = static_cast<DrawItemText*>(item->kindData);
    // Marks the old extent before it changes; a shorter text would otherwise leave the end of the
    // old one on the screen.
    Invalidate(item);
    record->text = text != nullptr ? text : "";
    if (record->font != nullptr) {
        const win::SIZE extent = TextExtent(item->window, record->text, record->font);
        // The top-left corner stays where it is and only the right and bottom edges follow the new
        // text.
        item->rect.right = Add(item->rect.left, extent.cx);
        item->rect.bottom = Add(item->rect.top, extent.cy);
    }
    Invalidate(item);
}

void SetItemColor(DrawItem* item, win::COLORREF colour) {
    if (item->kindData == nullptr) return;
    switch (static_cast<DrawItemKind>(item->kind)) {
        case DrawItemKind::Block:
            static_cast<DrawItemBlock*>(item->kindData)->colour = colour;
            break;
        case DrawItemKind::Square:
        case DrawItemKind::Ellipse: {
            auto* shape = static_cast<DrawItemShape*>(item->kindData);
            shape->penColour = shape->brushColour = colour;
            // The new pen is made before the old one is deleted, so if that fails the shape still
            // has a pen to draw with. The brush below is handled alike.
            if (win::HPEN pen = SolidPen(shape->penWidth, colour)) {
                if (shape->pen != nullptr) win::DeleteObject(shape->pen);
                shape->pen = pen;
            }
            if (win::HBRUSH brush = win::CreateSolidBrush(colour)) {
                if (shape->brush != nullptr) win::DeleteObject(shape->brush);
                shape->brush = brush;
            }
            break;
        }
        case DrawItemKind::Line: {
            auto* line = static_cast<DrawItemLine*>(item->kindData);
            line->colour = colour;
            if (win::HPEN pen = SolidPen(line->width, colour)) {
                if (line->pen != nullptr) win::DeleteObject(line->pen);
                line->pen = pen;
            }
            break;
        }
        case DrawItemKind::Text:
            static_cast<DrawItemText*>(item->kindData)->colour = colour;
            break;
        default:
            // Image and pixel items have no single colour, so they return without a repaint.
            return;
    }
    Invalidate(item);
}

void KillDrawItem(DrawItem* item) {
    if (item == nullptr) return;
    // Must come before Destroy, as it reads the item's window and rectangle.
    Invalidate(item);
    Destroy(item);
}

// Empties the list by taking the first item until none is left. Destroy unlinks the item it is
// given, which is what moves the loop on. Nothing is marked for repainting.
void KillWindowDrawItems(CQuonWnd* window) {
    if (window == nullptr) return;
    while (window->drawItems.first != nullptr) Destroy(window->drawItems.first->owner);
}

// The number is looked up among the live records before it is used as a pointer, so a stale handle
// gives null instead of a read from freed memory.
DrawItem* DrawItemFromHandle(std::uintptr_t handle) {
    return host::IsLiveRecord(handle, host::HandleType::Ui) ? reinterpret_cast<DrawItem*>(handle) : nullptr;
}

}  // namespace orv::gui
