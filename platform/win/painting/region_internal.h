#pragma once
// The table of regions. Internal to platform/win; every function expects the state's mutex to be
// held.
#include "platform/gdi/internal/rect_set.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win::internal {

// A region that the program may use (not one that a window owns), or null with
// ERROR_INVALID_HANDLE set. Never reads through the handle.
Region* FindProgramRegion(State& state, HRGN region);

// Makes a region of the rectangles (put in canonical form) with a fresh handle.
HRGN NewRegion(State& state, const RectList& rects);

// NULLREGION, SIMPLEREGION or COMPLEXREGION for the rectangles of a canonical set.
int RegionKind(const RectList& rects);

}  // namespace orv::platform::win::internal
