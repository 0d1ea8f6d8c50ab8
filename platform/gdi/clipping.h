#pragma once
// The clip region of a device context, changed by rectangles (logical coordinates). Regions:
// SelectClipRgn and GetClipRgn in platform/win (dc_regions.h).
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

// These return the kind of the resulting clip region (region.h: NULLREGION, SIMPLEREGION,
// COMPLEXREGION), or ERROR (0) for a bad device context.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// The smallest rectangle holding what can be drawn (clip region and visible area), logical.
int GetClipBox(HDC dc, RECT* box);
BOOL RectVisible(HDC dc, const RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);

}  // namespace orv::platform::win
