#pragma once
// Painting a window's client background: its colour, its background image in one of three modes,
// and the areas left alone for what paints itself there (draw items, status-bar strips).
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace orv::gui {

// Background image modes.
inline constexpr int kBackgroundTiled = 0;    // a pattern of the image over the client area
inline constexpr int kBackgroundTopLeft = 1;  // once at (0, 0)
inline constexpr int kBackgroundCentred = 2;  // once in the middle (from 0 on an axis where it is larger)

struct BackgroundLayout {
    platform::win::SIZE client{};  // the client area's size
    platform::win::COLORREF colour = 0x00FFFFFF;
    bool noFill = false;                     // the no-background-fill flag
    platform::win::HBITMAP image = nullptr;  // the background image's bitmap form, or null
    int imageMode = kBackgroundTiled;
    std::vector<platform::win::RECT> leftAlone;  // client rectangles the colour does not cover
};

// Where an image of the size lies in modes 1 and 2 (client coordinates); mode 0: the client area.
platform::win::RECT BackgroundImageRect(int mode, platform::win::SIZE image, platform::win::SIZE client);

// Fills the client area with the colour (outside the rectangles left alone and, in modes 1 and 2,
// the image; not at all with the no-fill flag or a tiled image), restoring the clip region, then
// draws the image.
void PaintBackground(platform::win::HDC dc, const BackgroundLayout& layout);

}  // namespace orv::gui
