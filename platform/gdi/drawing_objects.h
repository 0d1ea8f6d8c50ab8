#pragma once
// Pens, brushes and bitmaps. DeleteObject (gdi_objects.h of platform/win) deletes them; an object
// selected into a device context is not deleted.
#include <memory>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

namespace orv::platform::win {

// A pen of the style (PS_SOLID, PS_NULL, PS_INSIDEFRAME; dashed and dotted styles draw solid),
// width in pixels (0 counts as 1) and colour.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// A brush that tiles a copy of the bitmap (null for a handle that is not a bitmap).
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HGDIOBJ GetStockObject(int which);  // null for an unknown one

// The classic system colours; a brush for each that is never deleted.
COLORREF GetSysColor(int index);     // 0 for an unknown index
HBRUSH GetSysColorBrush(int index);  // null for an unknown index

// 32-bit bitmaps, all black. A width or height of 0 or less gives null (CreateCompatibleBitmap
// gives the stock 1 x 1 bitmap for 0 x 0, as the class library expects of a compatible bitmap).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap of the given 32-bit pixels (0x00RRGGBB, rows from the top; null: black).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);

// GetObject for bitmaps: fills `out` (size >= sizeof(BITMAP)) and returns the bytes written, 0 for
// anything else.
int GetObject(HGDIOBJ object, int size, void* out);

// The pixels of a bitmap (for screenshots and images), or null. The surface is shared: drawing
// into the bitmap changes it.
std::shared_ptr<const Surface> GetBitmapSurface(HBITMAP bitmap);

}  // namespace orv::platform::win
