#pragma once
// Painting a window's draw items (objects/draw_item.h) with its background.
#include <vector>

#include "gui/windows/objects/draw_item.h"
#include "gui/windows/objects/quon_wnd.h"

namespace orv::gui {

// The rectangles of the window's visible blocks, squares and images, which the background colour
// leaves alone.
std::vector<platform::win::RECT> DrawItemAreas(const CQuonWnd& window);

// Paints the window's items in list order, each only when it is visible, has its kind record and
// its rectangle is visible in the device context (client coordinates). An untiled image item draws
// its image's bitmap (through the engine's window images) once, cut to its rectangle.
void PaintDrawItems(const CQuonWnd& window, platform::win::HDC dc);

}  // namespace orv::gui
