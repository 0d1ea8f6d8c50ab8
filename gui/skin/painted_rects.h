#pragma once
// The rectangles (screen coordinates) that one skin paint drew; they are copied from the paint's
// buffer to the window and kept from the default frame painting, then forgotten.
#include <vector>

#include "platform/win/win_types.h"

namespace orv::gui {

void AddPaintedRect(const platform::win::RECT& rect);
void ClearPaintedRects();
const std::vector<platform::win::RECT>& PaintedRects();

}  // namespace orv::gui
