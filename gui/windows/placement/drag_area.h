#pragma once
// The areas of a window's client area by which the user moves the window with the left button.
#include <cstdint>

#include "base/intrusive_list.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;
struct WinImage;

inline constexpr std::int16_t kDragAreaWholeClient = 1;  // right and bottom follow the client size

struct DragArea {
    // Client coordinates; top and bottom include the window's tool-bar height.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    WinImage* cursorImage = nullptr;  // its cursor form shows over the area and while it is dragged
    ListNode<DragArea> node;
    std::int16_t flags = 0;
};

// Appends an area at (x, y) in the coordinates below the tool bar. A width of 0 or less spans the
// client width, and with x, y and height also 0 or less the area covers the whole client area and
// follows its size; a height of 0 or less spans the client height between the docked bars. Nothing
// when no memory is left.
void AddDragArea(CQuonWnd& window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

std::int32_t GetDragAreaCount(const CQuonWnd& window);
// The area at a 0-based index (compared as a 16-bit number), or null.
DragArea* GetDragArea(const CQuonWnd& window, std::int32_t index);
// The area's rectangle in the coordinates AddDragArea takes (tool-bar height taken off top and
// bottom); false, with `rect` untouched, for an unknown index or a null rectangle.
bool GetDragAreaRect(const CQuonWnd& window, std::int32_t index, platform::win::RECT* rect);
// Left, top, width and height of that rectangle; 0 for an unknown index.
std::int32_t GetDragAreaX(const CQuonWnd& window, std::int32_t index);
std::int32_t GetDragAreaY(const CQuonWnd& window, std::int32_t index);
std::int32_t GetDragAreaWidth(const CQuonWnd& window, std::int32_t index);
std::int32_t GetDragAreaHeight(const CQuonWnd& window, std::int32_t index);

// Replaces the cursor image of the area at the index (the window keeps a use of the new image and
// gives back the old one's); while that area is being dragged the new cursor shows at once (the
// arrow for none). Nothing for an unknown index.
void SetDragAreaCursor(CQuonWnd& window, std::int32_t index, WinImage* image);

// Takes the area at the index out of the list and frees it, giving back its cursor image's use;
// nothing for an unknown index. An area being dragged ends its drag first.
void RemoveDragArea(CQuonWnd& window, std::int32_t index);
// Removes every area, one by one, as the window's destruction does.
void RemoveAllDragAreas(CQuonWnd& window);

// The first area whose rectangle holds the client point strictly inside, or null.
DragArea* DragAreaAt(const CQuonWnd& window, platform::win::POINT client);

// Whole-client areas take the new client size (at every position change).
void FitWholeClientAreas(CQuonWnd& window, std::int32_t clientWidth, std::int32_t clientHeight);

}  // namespace orv::gui
