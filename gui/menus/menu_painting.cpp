/*
 * Measures and paints the entries of owner-drawn menus. Both entry points find their item through
 * itemData; measuring reserves room for the largest font of the four states, and drawing picks one
 * state and paints from back to front: background, strip, image or mark, label and shortcut,
 * selection frame. Skin parts are 1 background, 2 strip, 3 text, 4 selection frame and 5 separator
 * line; states are 0 normal, 1 selected, 2 grayed and 3 checked. Both sides have to use the same
 * strip width and gaps, or labels would be clipped.
 */
#include "gui/menus/menu_painting.h"

#include <algorithm>
#include <optional>
#include <string>

#include "gui/fonts/quon_font.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_item_state.h"
#include "gui/menus/menu_skin.h"
#include "gui/windows/window_ports.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/shapes.h"
#include "platform/gdi/text.h"
#include "platform/win/menus/menu_labels.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Bits of the itemState that the system passes in; several can be set at once.
constexpr win::UINT kOdsSelected = 0x0001;
constexpr win::UINT kOdsGrayed = 0x0002;
constexpr win::UINT kOdsDisabled = 0x0004;
constexpr win::UINT kOdsChecked = 0x0008;

// Default colours (0x00BBGGRR).
constexpr win::COLORREF kBackground = 0xF7F3EF;
constexpr win::COLORREF kStrip = 0xD8D0C8;
constexpr win::COLORREF kText = 0x000000;
constexpr win::COLORREF kGrayText = 0x8C8C8C;
// The lowest byte is red, so this is red 10, green 36, blue 106: a dark blue.
constexpr win::COLORREF kSelection = 0x6A240A;
constexpr win::COLORREF kSeparator = 0xA0A0A0;

// An image 32 pixels wide asks for a strip of 36.
constexpr int kImageRoom = 4;     // around an image in the strip, together
constexpr int kTextGap = 4;       // between the strip and the label
constexpr int kShortcutGap = 16;  // between the label and the shortcut
constexpr int kRightRoom = 18;    // at the right of the text: a submenu's arrow and a margin
constexpr int kTextRoom = 6;      // above and below the text, together

// The right and bottom edges are not painted, so a rectangle from row 5 to row 6 covers one row
// and adjoining fills don't overlap.
void Fill(win::HDC dc, win::RECT rect, win::COLORREF colour) {
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FillRect(dc, &rect, brush);
    win::DeleteObject(brush);
}

// The border is one pixel wide and lies inside the rectangle.
void Frame(win::HDC dc, win::RECT rect, win::COLORREF colour) {
    win::HBRUSH brush = win::CreateSolidBrush(colour);
    win::FrameRect(dc, &rect, brush);
    win::DeleteObject(brush);
}

// Step 0 gives a and step steps - 1 gives b. A channel going from 200 to 0 in 5 steps is 200 +
// (-200 * 1) / 4 = 150 at step 1; the signed ints make such falling channels work. With a single
// step the divisor is 1, which avoids a division by zero.
win::COLORREF Blend(win::COLORREF a, win::COLORREF b, int step, int steps) {
    auto channel = [&](int shift) {
        const int from = static_cast<int>((a >> shift) & 0xFF), to = static_cast<int>((b >> shift) & 0xFF);
        return static_cast<win::COLORREF>(from + (to - from) * step / (steps > 1 ? steps - 1 : 1)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// The part's colour when the skin sets one for the state.
std::optional<win::COLORREF> SkinColour(const MenuItem& item, int part, int state) {
    // Nothing is returned when the skin has no colour for this state, and each caller then
    // supplies its own default through value_or.
    const MenuSkinState* skin = ReadMenuSkin(item, part, state);
    if (skin != nullptr && (skin->Flags & kMenuSkinColour)) return skin->Colour;
    return std::nullopt;
}

void PaintBackground(win::HDC dc, const MenuItem& item, int state, win::RECT rect) {
    const MenuSkinState* skin = ReadMenuSkin(item, 1, state);
    // A gradient wins over a plain colour when both flags are set. It is painted as one-pixel
    // rows, from GradColour1 at the top to GradColour2 at the bottom.
    if (skin != nullptr && (skin->Flags & kMenuSkinGradient)) {
        const int rows = RectHeight(rect);
        for (int row = 0; row < rows; ++row)
            Fill(dc, win::RECT{rect.left, rect.top + row, rect.right, rect.top + row + 1},
                 Blend(skin->GradColour1, skin->GradColour2, row, rows));
        return;
    }
    Fill(dc, rect, SkinColour(item, 1, state).value_or(kBackground));
}

// The size of the item's image as its bitmap form has it; none: 0 x 0.
win::SIZE ImageSize(const MenuItem& item) {
    // An image whose bitmap is missing or can't be queried counts as none, so a width above 0
    // tells the drawing code that there is a bitmap to draw.
    if (item.image == nullptr) return win::SIZE{};
    const win::HBITMAP bitmap = GetWindowPorts().imageBitmap(item.image);
    win::BITMAP facts{};
    if (bitmap == nullptr || win::GetObject(bitmap, sizeof facts, &facts) == 0) return win::SIZE{};
    return win::SIZE{facts.bmWidth, facts.bmHeight};
}

// The strip's width in the item's menu: wide enough for the image of each of its entries.
int StripWidth(const MenuItem& item) {
    // Every sibling is looked at on each measure and draw, so labels line up down the menu without
    // a stored width that image changes would make stale. One 40-pixel image gives all its
    // siblings a strip of at least 44.
    win::LONG width = std::max<win::LONG>(kMenuStripWidth, ImageSize(item).cx + kImageRoom);
    if (item.parent != nullptr)
        for (auto* node = item.parent->children.first; node != nullptr; node = node->next)
            width = std::max<win::LONG>(width, ImageSize(*node->owner).cx + kImageRoom);
    return static_cast<int>(width);
}

// The font of the item's text in the state: part 3's, else the menus' own.
win::HFONT TextFont(const MenuItem& item, int state) {
    // A skin font without a system font behind it falls back as well. The handle is only borrowed,
    // so callers don't delete it.
    const MenuSkinState* skin = ReadMenuSkin(item, 3, state);
    if (skin != nullptr && skin->Font != nullptr && skin->Font->systemFont != nullptr) return skin->Font->systemFont;
    return win::MenuFont();
}

// Measures the font currently selected into the DC, so the font has to be selected first; the same
// goes for TextExtent.
win::LONG LineHeight(win::HDC dc) {
    win::TEXTMETRIC metrics{};
    win::GetTextMetrics(dc, &metrics);
    return metrics.tmHeight;
}

win::SIZE TextExtent(win::HDC dc, const std::string& text) {
    win::SIZE extent{};
    win::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return extent;
}

void DrawImage(win::HDC dc, const MenuItem& item, const win::RECT& strip) {
    const win::SIZE size = ImageSize(item);
    const win::HBITMAP bitmap = GetWindowPorts().imageBitmap(item.image);
    // Centres the image: in a strip from 0 to 36 a 16-pixel image starts at (0 + 36 - 16) / 2 =
    // 10. The zero width and height let DrawState use the bitmap's own size.
    win::DrawState(dc, nullptr, nullptr, reinterpret_cast<win::LPARAM>(bitmap), 0,
                   (strip.left + strip.right - size.cx) / 2, (strip.top + strip.bottom - size.cy) / 2, 0, 0,
                   win::DST_BITMAP);
}

}  // namespace

void DrawOwnerDrawnMenuItem(const win::DRAWITEMSTRUCT& draw) {
    // The lookup drops a request whose item is no longer live instead of following a stale
    // address.
    const MenuItem* item = MenuItemFromHandle(static_cast<std::uintptr_t>(draw.itemData));
    if (item == nullptr || draw.hDC == nullptr) return;
    const win::HDC dc = draw.hDC;
    const win::RECT rect = draw.rcItem;
    const bool grayed = (draw.itemState & (kOdsGrayed | kOdsDisabled)) != 0;
    // Selected beats grayed, and grayed beats checked. The separate flags keep the rest: a
    // selected grayed entry still gets gray text by default, and a selected checked one still
    // shows its mark.
    const int state = (draw.itemState & kOdsSelected) ? 1 : grayed ? 2 : (draw.itemState & kOdsChecked) ? 3 : 0;
    PaintBackground(dc, *item, state, rect);
    // The strip is cut at the entry's right edge so that a wide image can't make it paint outside.
    const win::RECT strip{rect.left, rect.top, std::min<win::LONG>(rect.left + StripWidth(*item), rect.right),
                          rect.bottom};
    Fill(dc, strip, SkinColour(*item, 2, state).value_or(kStrip));
    if (item->IsSpacer()) {
        // The line is one pixel high: for an entry from 20 to 28 it fills row 24.
        const win::LONG middle = (rect.top + rect.bottom) / 2;
        Fill(dc, win::RECT{strip.right + 2, middle, rect.right - 2, middle + 1},
             SkinColour(*item, 5, state).value_or(kSeparator));
        return;
    }
    const bool checked = (draw.itemState & kOdsChecked) != 0;
    // An image takes the place of the check mark, so a checked entry with an image shows a frame
    // around the strip instead.
    if (ImageSize(*item).cx > 0) {
        DrawImage(dc, *item, strip);
        if (checked) Frame(dc, win::RECT{strip.left + 1, rect.top + 1, strip.right - 1, rect.bottom - 1}, kText);
    } else if (checked) {
        // A check mark as a small filled square in the strip, a radio dot as a smaller one.
        const int side = GetMenuItemCheckStyle(*item) == 1 ? 4 : 6;
        // A centre at 10 and a side of 6 fill pixels 7 to 12.
        const win::LONG cx = (strip.left + strip.right) / 2, cy = (rect.top + rect.bottom) / 2;
        Fill(dc, win::RECT{cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2}, kText);
    }
    const win::MenuLabel label = win::ParseMenuLabel(GetMenuItemText(*item).value_or(""));
    // The system owns this DC, so the font, background mode and text colour set below are undone
    // by RestoreDC.
    const int saved = win::SaveDC(dc);
    win::SelectObject(dc, TextFont(*item, state));
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, SkinColour(*item, 3, state).value_or(grayed ? kGrayText : kText));
    const win::LONG height = LineHeight(dc);
    const win::RECT clip{strip.right + kTextGap, rect.top, rect.right - kRightRoom, rect.bottom};
    // Centres the line: a 16-pixel font in a 22-pixel entry starts 3 down. A font taller than the
    // entry starts at its top instead of above it.
    const win::LONG y = rect.top + std::max<win::LONG>(0, (RectHeight(rect) - height) / 2);
    win::DrawMenuLabel(dc, clip.left, y, clip, label);
    // The shortcut is right-aligned, ending where the room for the submenu arrow begins, so
    // shortcuts line up at their right edges.
    if (!label.shortcut.empty())
        win::ExtTextOut(dc, clip.right - TextExtent(dc, label.shortcut).cx, y, win::ETO_CLIPPED, &clip,
                        label.shortcut.c_str(), static_cast<win::UINT>(label.shortcut.size()), nullptr);
    win::RestoreDC(dc, saved);
    // Drawn last, because the background and strip fills would cover it. Frame brings its own
    // brush, so the restored DC doesn't matter.
    if (state == 1) Frame(dc, rect, SkinColour(*item, 4, state).value_or(kSelection));
}

void MeasureOwnerDrawnMenuItem(win::MEASUREITEMSTRUCT& measure) {
    const MenuItem* item = MenuItemFromHandle(static_cast<std::uintptr_t>(measure.itemData));
    if (item == nullptr) return;
    const int strip = StripWidth(*item);
    // Only the width is set for a separator; its height stays as the caller passed it in.
    if (item->IsSpacer()) {
        measure.itemWidth = static_cast<win::UINT>(strip + kRightRoom);
        return;
    }
    const win::MenuLabel label = win::ParseMenuLabel(GetMenuItemText(*item).value_or(""));
    win::LONG text = 0, shortcut = 0, height = 0;
    // No window is being painted yet, so a memory DC matching the screen serves for measuring
    // text.
    const win::HDC dc = win::CreateCompatibleDC(nullptr);
    // The skin can set another font for each state, and the entry's size must not depend on which
    // one is shown, so the largest extent of all four counts.
    for (int state = 0; state < 4; ++state) {
        win::SelectObject(dc, TextFont(*item, state));
        const win::SIZE extent = TextExtent(dc, label.text);
        text = std::max(text, extent.cx);
        height = std::max(height, LineHeight(dc));
        if (!label.shortcut.empty()) shortcut = std::max(shortcut, TextExtent(dc, label.shortcut).cx);
    }
    win::DeleteDC(dc);
    // With a strip of 20, a label of 80 and a shortcut of 40 this is 20 + 4 + 80 + 16 + 40 + 18 =
    // 178; without the shortcut it is 122.
    const win::LONG width = strip + kTextGap + text + (shortcut > 0 ? kShortcutGap + shortcut : 0) + kRightRoom;
    measure.itemWidth = static_cast<win::UINT>(width);
    // A 16-pixel font needs 22 and a 24-pixel image 28, so the entry becomes 28 high, or stays
    // taller if the incoming height was larger.
    const win::LONG tallest = std::max<win::LONG>(height + kTextRoom, ImageSize(*item).cy + kImageRoom);
    measure.itemHeight = std::max(measure.itemHeight, static_cast<win::UINT>(tallest));
}

}  // namespace orv::gui
