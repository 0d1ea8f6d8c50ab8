#pragma once
// The pixel work behind the drawing calls. Internal to platform/gdi; every function expects the
// canvas mutex to be held.
#include "platform/gdi/internal/canvas_state.h"

namespace orv::platform::win::internal {

// Where the device context may draw, in surface coordinates: its visible area and clip region,
// moved onto the surface and cut to the surface's bounds.
RectList DrawableRects(const DeviceContextRecord& dc);

// Logical to device units, and device units to surface coordinates.
POINT ToDevice(const DcState& state, int x, int y);
POINT ToLogical(const DcState& state, int x, int y);
inline POINT ToSurface(const DeviceContextRecord& dc, POINT device) {
    return POINT{device.x + dc.surfaceOrigin.x, device.y + dc.surfaceOrigin.y};
}

// rect (surface coordinates, half-open) cut by each drawable rectangle in turn.
template <typename Visit>
void ForEachPiece(const RectList& drawable, const RECT& rect, Visit visit) {
    for (const RECT& d : drawable) {
        RECT piece{std::max(rect.left, d.left), std::max(rect.top, d.top), std::min(rect.right, d.right),
                   std::min(rect.bottom, d.bottom)};
        if (piece.left < piece.right && piece.top < piece.bottom) visit(piece);
    }
}

// Fills the surface rectangle with one colour (the top byte of the pixel is cleared).
void FillSolid(DeviceContextRecord& dc, const RectList& drawable, const RECT& rect, COLORREF colour);

// Fills the surface rectangle with a brush: its colour, or its pattern tiled from the device
// context's brush origin. A hollow brush fills nothing.
void FillWithBrush(DeviceContextRecord& dc, const RectList& drawable, const RECT& rect, const BrushRecord& brush);

// One pixel at a surface point, when drawable.
void Plot(DeviceContextRecord& dc, const RectList& drawable, int x, int y, COLORREF colour);

// The source rectangle `from` (inside the source surface) scaled, nearest pixel, onto the surface
// rectangle `to` and combined with the destination under `rop`, which must not read a pattern.
// Both rectangles have positive extents.
void BlitPixels(DeviceContextRecord& dest, const RectList& drawable, const RECT& to, const Surface& source,
                const RECT& from, DWORD rop);

// The ternary raster operation on 32-bit values: pattern, source, destination.
std::uint32_t ApplyRop(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// The brush colour at a surface point (pattern brushes tile from the brush origin).
std::uint32_t BrushPixelAt(const DeviceContextRecord& dc, const BrushRecord& brush, int x, int y);

}  // namespace orv::platform::win::internal
