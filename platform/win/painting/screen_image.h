#pragma once
// What the screen shows, for screenshots and tests (the presenter shows the same later): the
// desktop's colour, then every visible top-level window from the bottom of the Z order up, drawn
// from its surface (painting.h) within its window region (window_region.h). A layered window
// (layered_window.h) is blended with its constant alpha (LWA_ALPHA) and leaves out the pixels of its
// key colour (LWA_COLORKEY); one whose attributes were never set does not show. A minimised window,
// and one never drawn into, shows nothing.
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"
#include "platform/win/win_types.h"

namespace orv::platform::win {

// The classic desktop colour.
inline constexpr COLORREF kDesktopColour = RGB(58, 110, 165);

// That part of the screen (screen coordinates, cut to the screen); an empty surface when nothing
// of it is on the screen.
Surface ComposeScreen(const RECT& area);

}  // namespace orv::platform::win
