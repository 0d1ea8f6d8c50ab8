/*
 * Paints the draw items of a window into a device context and reports which rectangles they cover.
 * Both entry points walk the same list through ForEachItem and skip invisible items.
 * PaintDrawItems filters each item, then PaintItem picks the painter by the item's kind, which
 * also decides the type that kindData is cast to. Pens, brushes, fonts and text settings are put
 * back after each item, so that one item's choice does not leak into the next; the background
 * colour and the current position are not.
 */
#include "gui/windows/procedure/draw_item_painting.h"

#include "gui/fonts/quon_font.h"
#include "gui/windows/window_ports.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/placement/coordinate_range.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

template <typename Visit>
void ForEachItem(const CQuonWnd& window, Visit visit) {
    // The next pointer is read after the visit, so a visitor must not remove the node it is given.
    // Nodes without an owner are skipped.
    for (const auto* node = window.drawItems.first; node != nullptr; node = node->next)
        if (const auto* item = node->owner) visit(*item);
}

bool Visible(const DrawItem& item) { return (item.flags & kDrawItemVisible) != 0; }

// Selects the object when there is one; gives back what to select afterwards (null: nothing).
win::HGDIOBJ SelectIf(win::HDC dc, win::HGDIOBJ object) {
    // Used in pairs with Reselect: a null object selects nothing, and the null it returns makes
    // Reselect do nothing. Restoring matters because GDI does not delete a pen or brush that is
    // still selected.
    return object != nullptr ? win::SelectObject(dc, object) : nullptr;
}
void Reselect(win::HDC dc, win::HGDIOBJ old) {
    if (old != nullptr) win::SelectObject(dc, old);
}

// The item's colours row by row across its rectangle, as far as both go: the work is bounded by the
// colours, whatever the rectangle's size.
void PaintPixels(win::HDC dc, const DrawItem& item, const DrawItemPixels& pixels) {
    // Taken in 64 bits, since right minus left can overflow 32 bits for extreme coordinates.
    const std::int64_t width = std::int64_t{item.rect.right} - item.rect.left;
    const std::int64_t height = std::int64_t{item.rect.bottom} - item.rect.top;
    // Also keeps the division and remainder below from dividing by zero.
    if (width <= 0 || height <= 0) return;
    for (std::size_t index = 0; index < pixels.colours.size(); ++index) {
        // With a width of 4, index 6 lands at x 2, y 1; if the height is 1, the loop ends at index
        // 4.
        const std::int64_t x = static_cast<std::int64_t>(index) % width, y = static_cast<std::int64_t>(index) / width;
        if (y >= height) return;
        const std::uint32_t colour = pixels.colours[index];
        // A colour with a nonzero top byte is not drawn and leaves what is beneath, but it still
        // uses up its place in the row.
        if ((colour & 0xFF000000u) == 0)
            win::SetPixelV(dc, win::HeldCoordinate(item.rect.left + x), win::HeldCoordinate(item.rect.top + y), colour);
    }
}

// A rectangle filled in one colour the way the class library does it: the background colour set
// and an opaque text output of nothing over the rectangle (the background colour stays set).
void FillSolidRect(win::HDC dc, const win::RECT& rect, win::COLORREF colour) {
    win::SetBkColor(dc, colour);
    win::ExtTextOut(dc, 0, 0, win::ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

void PaintShape(win::HDC dc, const DrawItem& item, const DrawItemShape& shape) {
    // Without a pen or brush of its own, the shape is drawn with whatever the device context
    // holds.
    const win::HGDIOBJ oldPen = SelectIf(dc, shape.pen), oldBrush = SelectIf(dc, shape.brush);
    const win::RECT& r = item.rect;
    if (item.kind == static_cast<std::int32_t>(DrawItemKind::Ellipse))
        win::Ellipse(dc, r.left, r.top, r.right, r.bottom);
    else
        win::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    Reselect(dc, oldBrush);
    Reselect(dc, oldPen);
}

void PaintText(win::HDC dc, const DrawItem& item, const DrawItemText& text) {
    const int oldMode = win::SetBkMode(dc, win::TRANSPARENT);
    const win::HGDIOBJ oldFont = SelectIf(dc, text.font != nullptr ? text.font->systemFont : nullptr);
    const win::COLORREF oldColour = win::SetTextColor(dc, text.colour);
    // Only the rectangle's top-left corner places the text; it is neither wrapped nor cut at the
    // right and bottom edges.
    win::TextOut(dc, item.rect.left, item.rect.top, text.text.c_str(), static_cast<int>(text.text.size()));
    win::SetTextColor(dc, oldColour);
    Reselect(dc, oldFont);
    win::SetBkMode(dc, oldMode);
}

// Expects kindData to be non-null and to match the kind, as the casts are unchecked;
// PaintDrawItems tests the null case. An unknown kind draws nothing.
void PaintItem(win::HDC dc, const DrawItem& item) {
    switch (static_cast<DrawItemKind>(item.kind)) {
        case DrawItemKind::Pixels:
            PaintPixels(dc, item, *static_cast<const DrawItemPixels*>(item.kindData));
            break;
        case DrawItemKind::Block:
            FillSolidRect(dc, item.rect, static_cast<const DrawItemBlock*>(item.kindData)->colour);
            break;
        case DrawItemKind::Square:
        case DrawItemKind::Ellipse:
            PaintShape(dc, item, *static_cast<const DrawItemShape*>(item.kindData));
            break;
        case DrawItemKind::Image: {
            const auto& image = *static_cast<const DrawItemImage*>(item.kindData);
            // The brush is required for untiled images too, although only tiling paints with it.
            if (image.patternBrush == nullptr) break;
            if (image.tile != 0) {
                // GDI aligns the pattern to the device context's brush origin, not to the
                // rectangle's corner.
                win::FillRect(dc, &item.rect, image.patternBrush);
            } else if (win::HBITMAP bitmap =
                           image.image != nullptr ? GetWindowPorts().imageBitmap(image.image) : nullptr) {
                // Once at the rectangle's top-left, cut to the rectangle's size.
                const win::RECT& r = item.rect;
                win::DrawState(dc, nullptr, nullptr, reinterpret_cast<win::LPARAM>(bitmap), 0, r.left, r.top,
                               win::HeldCoordinate(std::int64_t{r.right} - r.left),
                               win::HeldCoordinate(std::int64_t{r.bottom} - r.top), win::DST_BITMAP);
            }
            break;
        }
        case DrawItemKind::Line: {
            const auto& line = *static_cast<const DrawItemLine*>(item.kindData);
            const win::HGDIOBJ oldPen = SelectIf(dc, line.pen);
            // The line goes by its own end points; the item's rectangle matters only for the
            // visibility test. LineTo leaves out the last point.
            win::MoveToEx(dc, line.x1, line.y1, nullptr);
            win::LineTo(dc, line.x2, line.y2);
            Reselect(dc, oldPen);
            break;
        }
        case DrawItemKind::Text:
            PaintText(dc, item, *static_cast<const DrawItemText*>(item.kindData));
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<win::RECT> DrawItemAreas(const CQuonWnd& window) {
    std::vector<win::RECT> areas;
    ForEachItem(window, [&](const DrawItem& item) {
        const auto kind = static_cast<DrawItemKind>(item.kind);
        // Ellipses, lines, texts and pixels are left out because they can leave parts of their
        // rectangle unpainted, where the background must show.
        if (Visible(item) &&
            (kind == DrawItemKind::Block || kind == DrawItemKind::Square || kind == DrawItemKind::Image))
            areas.push_back(item.rect);
    });
    return areas;
}

void PaintDrawItems(const CQuonWnd& window, win::HDC dc) {
    ForEachItem(window, [&](const DrawItem& item) {
        // Items later in the list paint over earlier ones. RectVisible spares the drawing of items
        // that lie wholly outside the clipping region.
        if (Visible(item) && item.kindData != nullptr && win::RectVisible(dc, &item.rect)) PaintItem(dc, item);
    });
}

}  // namespace orv::gui
