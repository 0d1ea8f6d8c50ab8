#pragma once
// Draw items: retained 2D shapes on a window's client area. Each item sits in its window's
// draw-item list, whose order is the drawing order, keeps its rectangle in client coordinates and
// is painted with the window's background (procedure/draw_item_painting.h). This file holds the
// records; the commands that make, change and kill items are not here.
#include <cstdint>
#include <string>
#include <vector>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/gdi/gdi_types.h"

namespace orv::gui {

class CQuonWnd;
struct CQuonFont;
struct WinImage;

inline constexpr std::uint32_t kDrawItemVisible = 0x10;

enum class DrawItemKind : std::int32_t {
    Pixels = 1,  // a grid of colours, one per pixel of the rectangle
    Block = 2,   // a filled rectangle
    Square = 3,  // a rectangle outlined with a pen and filled with a brush
    Image = 4,   // a tiled pattern of an image, or the image once
    Line = 5,
    Ellipse = 6,  // as Square
    Text = 7,
};

struct DrawItemPixels {
    std::vector<std::uint32_t> colours;  // row by row over the rectangle; a colour with any of the top
                                         // eight bits set is left out
};

struct DrawItemBlock {
    platform::win::COLORREF colour = 0;
};

// Squares and ellipses. A missing pen or brush draws with the device context's own.
struct DrawItemShape {
    platform::win::HPEN pen = nullptr;      // owned
    platform::win::HBRUSH brush = nullptr;  // owned
    platform::win::COLORREF penColour = 0;
    platform::win::COLORREF brushColour = 0;
    std::int32_t penWidth = 0;
};

struct DrawItemImage {
    std::int32_t tile = 0;
    platform::win::HBRUSH patternBrush = nullptr;  // owned; the item draws nothing without it
    WinImage* image = nullptr;                     // the bitmap form of the image, held
    std::int32_t dirty = 0;
    platform::win::RECT dirtyRect{};  // pixels of the image
};

struct DrawItemLine {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // client coordinates
    platform::win::HPEN pen = nullptr;            // owned
    platform::win::COLORREF colour = 0;
    std::int32_t width = 0;
};

struct DrawItemText {
    std::string text;
    CQuonFont* font = nullptr;  // held; null draws in the device context's font
    platform::win::COLORREF colour = 0;
};

struct DrawItem {
    host::ObjectHeader header{host::HandleType::Ui, this};
    ListNode<DrawItem> windowNode;  // in the window's draw-item list
    std::uint32_t flags = 0;
    platform::win::RECT rect{};  // client coordinates (the tool bar's height included)
    CQuonWnd* window = nullptr;
    std::int32_t kind = 0;
    void* kindData = nullptr;  // the kind's record (above), or null
};

}  // namespace orv::gui
