#pragma once
// Making, changing and killing draw items (gui/windows/objects/draw_item.h). Vertical positions given
// to and read from these functions are measured from the bottom of the window's tool bar; the
// item's rectangle holds them with the tool bar's height added. Every change invalidates the
// item's old and new rectangle; the window procedure paints.
#include <cstdint>

#include "gui/fonts/quon_font.h"
#include "gui/images/win_image.h"
#include "gui/windows/objects/draw_item.h"
#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

DrawItem* MakeBlock(CQuonWnd* window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    platform::win::COLORREF colour);
// Squares and ellipses: a solid pen of the width (as 16 bits) and pen colour, a solid brush.
DrawItem* MakeShape(CQuonWnd* window, DrawItemKind kind, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, platform::win::COLORREF penColour, platform::win::COLORREF brushColour,
                    std::int32_t penWidth);
// Width or height 0 or less takes the image's own. An image without a bitmap form gives an item
// that paints nothing. Null for a null window or image.
DrawItem* MakeImage(CQuonWnd* window, WinImage* image, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, std::int32_t tile);
// The rectangle is the box of the two points widened by one pixel on every side.
DrawItem* MakeLine(CQuonWnd* window, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   platform::win::COLORREF colour, std::int32_t width);
// A null font is the default text font; null without one.
DrawItem* MakeText(CQuonWnd* window, std::int32_t x, std::int32_t y, const char* text, CQuonFont* font,
                   platform::win::COLORREF colour);

// Pixel access of image items (x, y from the image's top-left); other kinds ignore it and read 0.
void FloodPixels(DrawItem* item, platform::win::COLORREF colour);
void SetItemPixel(DrawItem* item, std::int32_t x, std::int32_t y, platform::win::COLORREF colour);
platform::win::COLORREF GetItemPixel(DrawItem* item, std::int32_t x, std::int32_t y);
// Pushes the edited pixels into the image's bitmap and repaints the dirty area.
void RefreshItem(DrawItem* item);

void ShowItem(DrawItem* item);
void HideItem(DrawItem* item);
DrawItem* ItemAfter(DrawItem* item);
DrawItem* ItemBefore(DrawItem* item);
void MoveItem(DrawItem* item, std::int32_t dx, std::int32_t dy, std::int32_t dwidth, std::int32_t dheight);
void PositionItem(DrawItem* item, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
std::int32_t ItemPosY(const DrawItem* item);
// The rectangle's width and height, held in the coordinate range (its edges may be at both ends).
std::int32_t ItemWidth(const DrawItem* item);
std::int32_t ItemHeight(const DrawItem* item);
// Writes and takes (left, top, right, bottom) without the tool bar's height.
void GetItemRect(const DrawItem* item, std::int32_t* rect);
void SetItemRect(DrawItem* item, const std::int32_t* rect);
void SetItemText(DrawItem* item, const char* text);
void SetItemColor(DrawItem* item, platform::win::COLORREF colour);

// Invalidates the rectangle, unlinks the item and frees it with what it owns.
void KillDrawItem(DrawItem* item);
// Every item of the window (its destruction).
void KillWindowDrawItems(CQuonWnd* window);
// The live item named by the handle, or null.
DrawItem* DrawItemFromHandle(std::uintptr_t handle);

}  // namespace orv::gui
