#pragma once
// The menu bar's part of the default frame painting. Internal to platform/win; call without the
// mutex.
#include "platform/win/win_types.h"

namespace orv::platform::win::internal {

// Draws the window's menu bar (when it has one) into the band, window coordinates, with the window
// device context.
void PaintMenuBar(HWND hwnd, HDC dc, RECT band);

}  // namespace orv::platform::win::internal
