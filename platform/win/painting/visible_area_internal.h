#pragma once
// Where a window may draw on its top-level window's surface. Internal to platform/win; every
// function expects the state's mutex to be held.
#include "platform/gdi/internal/rect_set.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

struct DrawingArea {
    POINT origin;   // the surface point of the window's (client: client area's) top-left corner
    RectList area;  // surface coordinates
};

// The window's rectangle (or client rectangle), cut to its window region and to the client areas of
// its ancestors below the top-level window, less:
//   with WS_CLIPCHILDREN, its visible children;
//   with WS_CLIPSIBLINGS, the visible siblings above it in Z order, and likewise for each ancestor
//   below the top-level window that has WS_CLIPSIBLINGS;
// each of those taken as its window rectangle cut to its own window region.
DrawingArea VisibleAreaOf(State& state, const Window& window, bool client);

}  // namespace orv::platform::win::internal
