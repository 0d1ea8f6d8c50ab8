#include "gui/skin/painted_rects.h"

namespace orv::gui {

namespace {

// Main thread only: paints never overlap.
std::vector<platform::win::RECT>& List() {
    static std::vector<platform::win::RECT> list;
    return list;
}

}  // namespace

void AddPaintedRect(const platform::win::RECT& rect) { List().push_back(rect); }
void ClearPaintedRects() { List().clear(); }
const std::vector<platform::win::RECT>& PaintedRects() { return List(); }

}  // namespace orv::gui
