/*
 * Computes where a device context may draw and writes the pixels there. DrawableRects comes first:
 * its list is passed to the fills, Plot and BlitPixels, which cut their work to it and then write
 * surface rows with no bounds check of their own. Raster operation codes are evaluated bit by bit
 * in ApplyRop, and the two RopUses functions tell which inputs a code depends on.
 */
#include "platform/gdi/internal/raster.h"

#include <algorithm>
#include <cstring>

namespace orv::platform::win::internal {

RectList DrawableRects(const DeviceContextRecord& dc) {
    if (!dc.surface) return {};
    RectList area = dc.visible;
    // No clip leaves the visible area whole, while a clip that is present but empty allows no
    // drawing.
    if (dc.state.clip) area = CombineRects(area, *dc.state.clip, SetOperation::kAnd);
    area = OffsetRects(std::move(area), dc.surfaceOrigin.x, dc.surfaceOrigin.y);
    const RectList bounds{RECT{0, 0, dc.surface->width, dc.surface->height}};
    // This cut keeps later row accesses inside the surface. The combined list is also disjoint, so
    // an operation that reads the destination, such as an inversion, touches a pixel once per
    // call.
    return CombineRects(area, bounds, SetOperation::kAnd);
}

// With window origin 4 and viewport origin 100, logical 10 becomes device 106. The sum is made in
// 64 bits so that extreme origins cannot overflow before the result is held in range.
POINT ToDevice(const DcState& state, int x, int y) {
    return POINT{HeldCoordinate(std::int64_t{x} - state.windowOrigin.x + state.viewportOrigin.x),
                 HeldCoordinate(std::int64_t{y} - state.windowOrigin.y + state.viewportOrigin.y)};
}

// Undoes ToDevice by swapping the two origins' signs; a coordinate that was held at an end of the
// range does not come back.
POINT ToLogical(const DcState& state, int x, int y) {
    return POINT{HeldCoordinate(std::int64_t{x} - state.viewportOrigin.x + state.windowOrigin.x),
                 HeldCoordinate(std::int64_t{y} - state.viewportOrigin.y + state.windowOrigin.y)};
}

void FillSolid(DeviceContextRecord& dc, const RectList& drawable, const RECT& rect, COLORREF colour) {
    const std::uint32_t pixel = PixelOf(colour);
    ForEachPiece(drawable, rect, [&](const RECT& piece) {
        // The first row pixel by pixel, the others copied from it (memcpy moves whole vectors).
        std::uint32_t* first = dc.surface->Row(piece.top) + piece.left;
        std::fill(first, first + (RectWidth(piece)), pixel);
        const std::size_t bytes = static_cast<std::size_t>(RectWidth(piece)) * sizeof(std::uint32_t);
        for (int y = piece.top + 1; y < piece.bottom; ++y) std::memcpy(dc.surface->Row(y) + piece.left, first, bytes);
    });
}

std::uint32_t BrushPixelAt(const DeviceContextRecord& dc, const BrushRecord& brush, int x, int y) {
    // An empty pattern falls back to the plain colour, which also keeps the remainders below from
    // dividing by zero.
    if (!brush.pattern || brush.pattern->width <= 0 || brush.pattern->height <= 0) return PixelOf(brush.colour);
    const Surface& p = *brush.pattern;
    // Patterns line up with the device: the tile's corner sits at the brush origin (device units).
    int px = (x - dc.surfaceOrigin.x - dc.state.brushOrigin.x) % p.width;
    int py = (y - dc.surfaceOrigin.y - dc.state.brushOrigin.y) % p.height;
    // The remainder takes the sign of the dividend: left of the origin, -3 % 8 is -3, and adding 8
    // gives tile column 5.
    if (px < 0) px += p.width;
    if (py < 0) py += p.height;
    return p.At(px, py) & 0x00FFFFFF;
}

void FillWithBrush(DeviceContextRecord& dc, const RectList& drawable, const RECT& rect, const BrushRecord& brush) {
    if (brush.hollow) return;
    if (!brush.pattern) {
        FillSolid(dc, drawable, rect, brush.colour);
        return;
    }
    ForEachPiece(drawable, rect, [&](const RECT& piece) {
        for (int y = piece.top; y < piece.bottom; ++y) {
            std::uint32_t* row = dc.surface->Row(y);
            for (int x = piece.left; x < piece.right; ++x) row[x] = BrushPixelAt(dc, brush, x, y);
        }
    });
}

void Plot(DeviceContextRecord& dc, const RectList& drawable, int x, int y, COLORREF colour) {
    if (RectsContain(drawable, x, y)) dc.surface->Row(y)[x] = PixelOf(colour);
}

void BlitPixels(DeviceContextRecord& dest, const RectList& drawable, const WideRect& to, const Surface& source,
                const RECT& from, DWORD rop) {
    // Extents are 64-bit so the scaling products below do not overflow an int. Multiplying before
    // dividing picks the nearest pixel at or before the exact position: 2 source columns over 4
    // destination columns give 0, 0, 1, 1. Offsets count from the uncut rectangle, so clipping
    // does not shift the image.
    const long long fw = RectWidth(from), fh = RectHeight(from);
    const long long tw = to.right - to.left, th = to.bottom - to.top;
    ForEachPiece(drawable, NearSurface(dest, to), [&](const RECT& piece) {
        for (int y = piece.top; y < piece.bottom; ++y) {
            const std::uint32_t* sourceRow = source.Row(from.top + static_cast<int>((y - to.top) * fh / th));
            std::uint32_t* row = dest.surface->Row(y);
            for (int x = piece.left; x < piece.right; ++x) {
                const std::uint32_t s = sourceRow[from.left + static_cast<int>((x - to.left) * fw / tw)];
                // A plain copy skips the per-bit evaluation; other codes get a pattern of 0.
                row[x] = rop == SRCCOPY ? s & 0x00FFFFFF : ApplyRop(rop, 0, s, row[x]) & 0x00FFFFFF;
            }
        }
    });
}

std::uint32_t ApplyRop(DWORD rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest) {
    const unsigned code = (rop >> 16) & 0xFF;
    // Bit i of the code is the result for pattern bit (i >> 2), source bit (i >> 1) & 1 and
    // destination bit i & 1.
    std::uint32_t result = 0;
    // Each set bit of the code adds the positions where the three inputs match its combination.
    // SRCINVERT has code 0x66, bits 1, 2, 5 and 6, so a result bit is set exactly where source and
    // destination differ.
    for (unsigned i = 0; i < 8; ++i) {
        if ((code >> i & 1) == 0) continue;
        const std::uint32_t p = (i & 4) ? pattern : ~pattern;
        const std::uint32_t s = (i & 2) ? source : ~source;
        const std::uint32_t d = (i & 1) ? dest : ~dest;
        result |= p & s & d;
    }
    return result;
}

bool RopUsesSource(DWORD rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    // Compares the code's bits for source 1 with those for source 0; equal halves mean the source
    // has no effect. For 0xCC they are 0x33 and 0x00, so it is used; for 0x5A both are 0x12, so it
    // is not.
    return ((code >> 2) & 0x33) != (code & 0x33);
}

bool RopUsesPattern(DWORD rop) {
    const unsigned code = (rop >> 16) & 0xFF;
    // The same test on the pattern's halves: 0x5A gives 5 against 0xA and depends on it, 0x66
    // gives 6 twice and does not.
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

}  // namespace orv::platform::win::internal
