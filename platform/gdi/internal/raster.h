#pragma once
// The pixel work behind the drawing calls. Internal to platform/gdi; every function expects the
// canvas mutex to be held.
#include "platform/gdi/internal/canvas_state.h"
#include "platform/win/placement/coordinate_range.h"

namespace orv::platform::win::internal {

// Where the device context may draw, in surface coordinates: its visible area and clip region,
// moved onto the surface and cut to the surface's bounds.
RectList DrawableRects(const DeviceContextRecord& dc);

// Logical to device units, and device units to surface coordinates, each held in the coordinate
// range: a point carried past an end by the origins is far outside every surface, and stays there.
POINT ToDevice(const DcState& state, int x, int y);
POINT ToLogical(const DcState& state, int x, int y);
inline POINT ToSurface(const DeviceContextRecord& dc, POINT device) {
    return POINT{HeldCoordinate(std::int64_t{device.x} + dc.surfaceOrigin.x),
                 HeldCoordinate(std::int64_t{device.y} + dc.surfaceOrigin.y)};
}

// A logical point in surface coordinates, in 64 bits: the origins may carry a point far outside the
// surface past the range of an int.
struct WidePoint {
    long long x, y;
};
inline WidePoint ToSurfaceWide(const DeviceContextRecord& dc, int x, int y) {
    const DcState& s = dc.state;
    return WidePoint{static_cast<long long>(x) - s.windowOrigin.x + s.viewportOrigin.x + dc.surfaceOrigin.x,
                     static_cast<long long>(y) - s.windowOrigin.y + s.viewportOrigin.y + dc.surfaceOrigin.y};
}

// A wide rectangle (half-open, any order of sides).
struct WideRect {
    long long left, top, right, bottom;
};

// The wide rectangle with each side pulled in to a little outside the surface. Every fill cuts to
// the surface, so the pulled-in rectangle covers the same surface pixels, and its sides (and a
// side's neighbour one pixel in) fit in an int.
inline RECT NearSurface(const DeviceContextRecord& dc, const WideRect& r) {
    const long long w = dc.surface ? dc.surface->width : 0, h = dc.surface ? dc.surface->height : 0;
    const auto x = [&](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -2, w + 2)); };
    const auto y = [&](long long v) { return static_cast<LONG>(std::clamp<long long>(v, -2, h + 2)); };
    return RECT{x(r.left), y(r.top), x(r.right), y(r.bottom)};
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
// rectangle `to` (in 64 bits: it may reach past the range of an int) and combined with the
// destination under `rop`, which must not read a pattern. Both rectangles have positive extents.
void BlitPixels(DeviceContextRecord& dest, const RectList& drawable, const WideRect& to, const Surface& source,
                const RECT& from, DWORD rop);

// The ternary raster operation on 32-bit values: pattern, source, destination.
std::uint32_t ApplyRop(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
bool RopUsesSource(DWORD rop);
bool RopUsesPattern(DWORD rop);

// The brush colour at a surface point (pattern brushes tile from the brush origin).
std::uint32_t BrushPixelAt(const DeviceContextRecord& dc, const BrushRecord& brush, int x, int y);

}  // namespace orv::platform::win::internal
