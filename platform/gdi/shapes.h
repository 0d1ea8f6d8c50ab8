#pragma once
// Aliased drawing with the classic pixel rules: a rectangle covers left <= x < right and
// top <= y < bottom (its right and bottom edges are outside), a line leaves out its last point, an
// ellipse fills the rectangle's box by the same rule. Every call draws only inside the device
// context's clip region and visible area. Coordinates are logical.
#include "platform/gdi/gdi_types.h"

namespace orv::platform::win {

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);  // the colour set, CLR_INVALID when clipped
BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the surface or the clip region

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);  // draws with the pen from the current position; moves it

// Outline with the pen, inside with the brush. With the null pen the filled area is one pixel
// smaller on the right and at the bottom.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

// Fills with the brush (or, for (HBRUSH)(COLOR_x + 1), that system colour); no outline.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);  // one-pixel border with the brush

// The area with the selected brush under a raster operation of pattern and destination
// (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);

}  // namespace orv::platform::win
