#pragma once
// Drawing objects in general: regions (region.h) and the canvas's pens, brushes, bitmaps and fonts
// (platform/gdi).
#include "platform/win/win_types.h"

namespace orv::platform::win {

// Deletes the object (a region the program owns, or a pen, brush, bitmap or font). False with
// ERROR_INVALID_HANDLE for anything else: a deleted or made-up handle, a region that a window owns
// (SetWindowRgn), or an object still selected into a device context. Stock objects stay and the
// call reports success.
BOOL DeleteObject(HGDIOBJ object);

// The device context's clip region becomes a copy of the region (device units); null removes it.
// Returns the kind of the new clip region (region.h) or ERROR.
int SelectClipRgn(HDC dc, HRGN region);

// Copies the device context's clip region into `region`: 1 when there is one, 0 when there is none,
// -1 on failure.
int GetClipRgn(HDC dc, HRGN region);

}  // namespace orv::platform::win
