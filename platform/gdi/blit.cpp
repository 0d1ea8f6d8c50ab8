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

}  // namespace

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, DWORD rop) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dest = internal::FindDc(canvas, destHandle);
    DeviceContextRecord* source = internal::FindDc(canvas, sourceHandle);
    const bool needsSource = internal::RopUsesSource(rop);
    if (dest == nullptr || (needsSource && source == nullptr)) return 0;
    if (width <= 0 || height <= 0 || !dest->surface) return 1;
    const POINT d = internal::ToSurface(*dest, internal::ToDevice(dest->state, x, y));
    RECT area{d.x, d.y, d.x + width, d.y + height};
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
    const POINT s = internal::ToSurface(*source, internal::ToDevice(source->state, sx, sy));
    // Only destination pixels whose source pixel lies on the source surface change.
    const int shiftX = s.x - d.x, shiftY = s.y - d.y;
    drawable =
        internal::CombineRects(drawable, {RECT{-shiftX, -shiftY, pixels->width - shiftX, pixels->height - shiftY}},
                               internal::SetOperation::kAnd);
    internal::ForEachPiece(drawable, area, [&](const RECT& piece) {
        if (rop == SRCCOPY) {
            const std::size_t bytes = static_cast<std::size_t>(piece.right - piece.left) * sizeof(std::uint32_t);
            for (int row = piece.top; row < piece.bottom; ++row)
                std::memcpy(dest->surface->Row(row) + piece.left, pixels->Row(row + shiftY) + piece.left + shiftX,
                            bytes);
            return;
        }
        Combine(*dest, brush, piece, rop, [&](int px, int py) { return pixels->At(px + shiftX, py + shiftY); });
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
    const POINT d = internal::ToSurface(*dest, internal::ToDevice(dest->state, x, y));
    // A negative extent runs leftwards (upwards) from the given point, which it includes.
    const RECT area{width < 0 ? d.x + width + 1 : d.x, height < 0 ? d.y + height + 1 : d.y,
                    width < 0 ? d.x + 1 : d.x + width, height < 0 ? d.y + 1 : d.y + height};
    const bool flipX = (width < 0) != (sw < 0), flipY = (height < 0) != (sh < 0);
    const std::shared_ptr<const Surface> pixels = needsSource ? SourcePixels(*dest, source) : nullptr;
    if (needsSource && !pixels) return 1;
    POINT s{0, 0};
    if (needsSource) s = internal::ToSurface(*source, internal::ToDevice(source->state, sx, sy));
    const int srcLeft = sw < 0 ? s.x + sw + 1 : s.x, srcTop = sh < 0 ? s.y + sh + 1 : s.y;
    const int aw = std::abs(sw), ah = std::abs(sh), dw = area.right - area.left, dh = area.bottom - area.top;
    const internal::BrushRecord* brush =
        internal::RopUsesPattern(rop) ? internal::FindBrush(canvas, dest->state.brush) : nullptr;
    internal::ForEachPiece(internal::DrawableRects(*dest), area, [&](const RECT& piece) {
        for (int py = piece.top; py < piece.bottom; ++py) {
            std::uint32_t* row = dest->surface->Row(py);
            int v = static_cast<int>((static_cast<long long>(py - area.top) * ah) / dh);
            if (flipY) v = ah - 1 - v;
            const int srcY = srcTop + v;
            for (int px = piece.left; px < piece.right; ++px) {
                std::uint32_t sourcePixel = 0;
                if (needsSource) {
                    int u = static_cast<int>((static_cast<long long>(px - area.left) * aw) / dw);
                    if (flipX) u = aw - 1 - u;
                    const int srcX = srcLeft + u;
                    if (srcX < 0 || srcY < 0 || srcX >= pixels->width || srcY >= pixels->height) continue;
                    sourcePixel = pixels->At(srcX, srcY);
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
