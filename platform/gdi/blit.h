#pragma once
// Copies between device contexts under a raster operation (gdi_types.h): the operation combines
// source, destination and the destination's brush bit by bit, as its ternary code says.
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

// Source and destination in their own logical coordinates; the source may be null for operations
// that do not read it. Source pixels outside the source surface are not copied.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);

// Scales the source rectangle onto the destination rectangle, nearest pixel. A negative width or
// height runs leftwards or upwards from the given point, which it includes; when destination and
// source differ in sign the picture is mirrored.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop);

}  // namespace orv::platform::win
