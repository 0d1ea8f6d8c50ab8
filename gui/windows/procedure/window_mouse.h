#pragma once
// The left button's drags in the window procedure: a frameless window resized at its client edges,
// and any window moved by one of its drag areas. Both hold the mouse capture from press to release.
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;

// Edge bits of a frameless window's client edges under the cursor.
inline constexpr std::int16_t kEdgeRight = 1;
inline constexpr std::int16_t kEdgeLeft = 2;
inline constexpr std::int16_t kEdgeTop = 4;
inline constexpr std::int16_t kEdgeBottom = 8;

// An edge-dragged window never gets a client width or height below this.
inline constexpr std::int32_t kEdgeDragMinimumSize = 10;

// The edges of a frameless window whose 7-pixel inner band holds the screen point, as far as the
// window may be resized in that direction; 0 for a window with a frame.
std::int16_t EdgeBitsAt(const CQuonWnd& window, platform::win::POINT screen);

// WM_MOUSEMOVE (lParam: the cursor in client coordinates): the area drag or the edge drag under
// way.
void HandleDragMouseMove(CQuonWnd& window, platform::win::LPARAM lParam);
// WM_LBUTTONDOWN: brings the window forward, gives it the focus and starts an edge drag or an
// area drag under the cursor.
void HandleDragButtonDown(CQuonWnd& window, platform::win::LPARAM lParam);
// WM_LBUTTONUP: ends either drag.
void HandleDragButtonUp(CQuonWnd& window);

// Ends an area drag: the mouse limits saved at the grab come back, the capture goes.
void EndAreaDrag(CQuonWnd& window);

}  // namespace orv::gui
