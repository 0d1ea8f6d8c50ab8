#pragma once
// Where the skin puts the caption, its buttons and the border strips of a window. The caption-button
// tracker and the painter share it.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

enum SkinElement : std::int32_t {
    kElementCaption = 2,
    kElementMinButton = 4,
    kElementMaxButton = 8,
    kElementCloseButton = 16,
    kElementRestoreButton = 32,
    kElementRightBorder = 128,
    kElementLeftBorder = 256,
    kElementTopBorder = 512,
    kElementBottomBorder = 1024,
};

// The element's rectangle on the screen and relative to the window's top-left corner; false (both
// left empty) for a code that names no element or a window without a system window. Buttons with a
// row-0 image take that image's size (the restore button the maximise button's), otherwise the
// caption-button size of the system metrics.
bool GetSkinElementRect(const CQuonWnd& window, std::int32_t element, platform::win::RECT* screen,
                        platform::win::RECT* relative);

// Whether the screen point lies in the rectangle, left and top inclusive.
bool PointInRect(const platform::win::RECT& rect, platform::win::POINT point);

}  // namespace orv::gui
