#pragma once
// DefWindowProc's answers to the paint messages. Internal to platform/win; call without the mutex.
#include <optional>

#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// WM_PAINT: BeginPaint and EndPaint (the update region is validated). WM_ERASEBKGND: the client
// area filled with the class's background brush, 1; 0 without one. WM_NCPAINT: the classic frame
// (edges in the 3D colours, the caption of default_caption_internal.h), 0; with a wParam other than 1, only
// inside that region (screen coordinates).
LRESULT DefaultPaintMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the frame again at once when the window is visible and has a caption (its text, icon or
// activation changed), with the caption active or inactive as `active` says, else as the window
// is.
void RepaintCaption(HWND hwnd, std::optional<bool> active);

}  // namespace orv::platform::win::internal
