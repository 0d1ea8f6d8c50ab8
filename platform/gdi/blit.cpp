#include "platform/gdi/blit.h"

#include <cstdlib>
#include <cstring>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::TheCanvas;

namespace {

// One source pixel for each destination pixel of `piece` (surface coordinates), combined with the
// destination and the destination's brush under `rop`.
template <typename SourceAt>
void Combine(DeviceContextRecord& dest, const internal::BrushRecord* brush, const RECT& piece, DWORD rop,
             SourceAt sourceAt) {
    for (int y = piece.top; y < piece.bottom; ++y) {
        std::uint32_t* row = dest.surface->Row(y);
        for (int x = piece.left; x < piece.right; ++x) {
            const std::uint32_t pattern =
                brush != nullptr && !brush->hollow ? internal::BrushPixelAt(dest, *brush, x, y) : 0;
            row[x] = internal::ApplyRop(rop, pattern, sourceAt(x, y), row[x]) & 0x00FFFFFF;
        }
    }
}

// A snapshot of the source when it is the destination's own surface, so that overlapping copies
// read the pixels as they were.
std::shared_ptr<const Surface> SourcePixels(const DeviceContextRecord& dest, const DeviceContextRecord* source) {
    if (source == nullptr || !source->surface) return nullptr;
    if (source->surface == dest.surface) return std::make_shared<const Surface>(*source->surface);
    return source->surface;
}

// offset * numerator / denominator, rounded towards zero; the product may pass 64 bits (an offset
// of 2^32 pixels scaled by an extent of 2^31).
long long Scaled(long long offset, long long numerator, long long denominator) {
    return static_cast<long long>(static_cast<__int128>(offset) * numerator / denominator);
}

}  // namespace

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, DWORD rop) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dest = internal::FindDc(canvas, destHandle);
    DeviceContextRecord* source = internal::FindDc(canvas, sourceHandle);
    const bool needsSource = internal::RopUsesSource(rop);
    if (dest == nullptr || (needsSource && source == nullptr)) return 0;
    if (width <= 0 || height <= 0 || !dest->surface) return 1;
    // In 64 bits: the origins and the extents may carry the rectangle past the range of an int.
    const internal::WidePoint d = internal::ToSurfaceWide(*dest, x, y);
    const RECT area = internal::NearSurface(*dest, internal::WideRect{d.x, d.y, d.x + width, d.y + height});
    internal::RectList drawable = internal::DrawableRects(*dest);
    const internal::BrushRecord* brush =
        internal::RopUsesPattern(rop) ? internal::FindBrush(canvas, dest->state.brush) : nullptr;
    if (!needsSource) {
        internal::ForEachPiece(
            drawable, area, [&](const RECT& piece) { Combine(*dest, brush, piece, rop, [](int, int) { return 0u; }); });
        return 1;
    }
    const std::shared_ptr<const Surface> pixels = SourcePixels(*dest, source);
    if (!pixels) return 1;
    const internal::WidePoint s = internal::ToSurfaceWide(*source, sx, sy);
    // Only destination pixels whose source pixel lies on the source surface change; for those the
    // shift is less than either surface's size.
    const long long shiftX = s.x - d.x, shiftY = s.y - d.y;
    const RECT onSource = internal::NearSurface(
        *dest, internal::WideRect{-shiftX, -shiftY, pixels->width - shiftX, pixels->height - shiftY});
    drawable = internal::CombineRects(drawable, {onSource}, internal::SetOperation::kAnd);
    internal::ForEachPiece(drawable, area, [&](const RECT& piece) {
        if (rop == SRCCOPY) {
            const std::size_t bytes = static_cast<std::size_t>(RectWidth(piece)) * sizeof(std::uint32_t);
            for (int row = piece.top; row < piece.bottom; ++row)
                std::memcpy(dest->surface->Row(row) + piece.left, pixels->Row(row + shiftY) + piece.left + shiftX,
                            bytes);
            return;
        }
        Combine(*dest, brush, piece, rop, [&](int px, int py) {
            return pixels->At(static_cast<int>(px + shiftX), static_cast<int>(py + shiftY));
        });
    });
    return 1;
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, int sw, int sh,
                DWORD rop) {
    if (width == sw && height == sh && width > 0 && height > 0)
        return BitBlt(destHandle, x, y, width, height, sourceHandle, sx, sy, rop);
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dest = internal::FindDc(canvas, destHandle);
    DeviceContextRecord* source = internal::FindDc(canvas, sourceHandle);
    const bool needsSource = internal::RopUsesSource(rop);
    if (dest == nullptr || (needsSource && source == nullptr)) return 0;
    if (width == 0 || height == 0 || (needsSource && (sw == 0 || sh == 0)) || !dest->surface) return 1;
    // In 64 bits: the origins and the extents may carry the rectangles past the range of an int.
    const internal::WidePoint d = internal::ToSurfaceWide(*dest, x, y);
    // A negative extent runs leftwards (upwards) from the given point, which it includes.
    const internal::WideRect area{width < 0 ? d.x + width + 1 : d.x, height < 0 ? d.y + height + 1 : d.y,
                                  width < 0 ? d.x + 1 : d.x + width, height < 0 ? d.y + 1 : d.y + height};
    const bool flipX = (width < 0) != (sw < 0), flipY = (height < 0) != (sh < 0);
    const std::shared_ptr<const Surface> pixels = needsSource ? SourcePixels(*dest, source) : nullptr;
    if (needsSource && !pixels) return 1;
    internal::WidePoint s{0, 0};
    if (needsSource) s = internal::ToSurfaceWide(*source, sx, sy);
    const long long srcLeft = sw < 0 ? s.x + sw + 1 : s.x, srcTop = sh < 0 ? s.y + sh + 1 : s.y;
    const long long aw = std::llabs(sw), ah = std::llabs(sh), dw = area.right - area.left, dh = area.bottom - area.top;
    const internal::BrushRecord* brush =
        internal::RopUsesPattern(rop) ? internal::FindBrush(canvas, dest->state.brush) : nullptr;
    internal::ForEachPiece(internal::DrawableRects(*dest), internal::NearSurface(*dest, area), [&](const RECT& piece) {
        for (int py = piece.top; py < piece.bottom; ++py) {
            std::uint32_t* row = dest->surface->Row(py);
            long long v = Scaled(py - area.top, ah, dh);
            if (flipY) v = ah - 1 - v;
            const long long srcY = srcTop + v;
            for (int px = piece.left; px < piece.right; ++px) {
                std::uint32_t sourcePixel = 0;
                if (needsSource) {
                    long long u = Scaled(px - area.left, aw, dw);
                    if (flipX) u = aw - 1 - u;
                    const long long srcX = srcLeft + u;
                    if (srcX < 0 || srcY < 0 || srcX >= pixels->width || srcY >= pixels->height) continue;
                    sourcePixel = pixels->At(static_cast<int>(srcX), static_cast<int>(srcY));
                }
                const std::uint32_t pattern =
                    brush != nullptr && !brush->hollow ? internal::BrushPixelAt(*dest, *brush, px, py) : 0;
                row[px] =
                    rop == SRCCOPY ? sourcePixel : internal::ApplyRop(rop, pattern, sourcePixel, row[px]) & 0x00FFFFFF;
            }
        }
    });
    return 1;
}

}  // namespace orv::platform::win
