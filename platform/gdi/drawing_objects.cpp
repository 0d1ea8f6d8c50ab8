/*
 * Creates pens, brushes and bitmaps as records in the shared canvas and hands out their handles.
 * Bad styles, sizes and formats give null before a record is made; AddObject then stores the
 * record under the canvas lock. A bitmap's pixels live in a Surface held by shared pointer:
 * GetBitmapSurface shares it, while a pattern brush takes its own copy. Stock objects come ready
 * from the canvas.
 */
#include "platform/gdi/drawing_objects.h"

#include <cstring>

#include "platform/gdi/internal/canvas_state.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::TheCanvas;

namespace {

// The callers check the sizes first; `bits`, when given, must hold four bytes for each pixel of
// the surface.
HBITMAP NewBitmap(int width, int height, const void* bits) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    auto record = std::make_unique<internal::BitmapRecord>();
    record->surface = std::make_shared<Surface>(width, height);
    if (bits != nullptr)
        std::memcpy(record->surface->pixels.data(), bits, record->surface->pixels.size() * sizeof(std::uint32_t));
    return reinterpret_cast<HBITMAP>(internal::AddObject(canvas, std::move(record)));
}

}  // namespace

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    auto pen = std::make_unique<internal::PenRecord>();
    pen->style = style;
    pen->width = width < 1 ? 1 : width;
    // The top byte is dropped, so 0x02FF0000 is kept as 0x00FF0000.
    pen->colour = colour & 0x00FFFFFF;
    return reinterpret_cast<HPEN>(internal::AddObject(canvas, std::move(pen)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    auto brush = std::make_unique<internal::BrushRecord>();
    brush->colour = colour & 0x00FFFFFF;
    return reinterpret_cast<HBRUSH>(internal::AddObject(canvas, std::move(brush)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::BitmapRecord* source = internal::FindBitmap(canvas, bitmap);
    if (source == nullptr) return nullptr;
    auto brush = std::make_unique<internal::BrushRecord>();
    // A copy, so drawing into the bitmap or deleting it later leaves the brush as it was.
    brush->pattern = std::make_shared<const Surface>(*source->surface);
    return reinterpret_cast<HBRUSH>(internal::AddObject(canvas, std::move(brush)));
}

HGDIOBJ GetStockObject(int which) {
    CanvasState& canvas = TheCanvas();
    // Brush numbers start at 0 and index directly; pen numbers start later, so WHITE_PEN is
    // subtracted to reach index 0.
    if (which >= WHITE_BRUSH && which <= NULL_BRUSH) return canvas.stockBrushes[which];
    if (which >= WHITE_PEN && which <= NULL_PEN) return canvas.stockPens[which - WHITE_PEN];
    if (which == DEFAULT_GUI_FONT) return canvas.stockFont;
    return nullptr;
}

COLORREF GetSysColor(int index) { return internal::SystemColour(index); }
HBRUSH GetSysColorBrush(int index) { return internal::SystemColourBrush(index); }

HBITMAP CreateCompatibleBitmap(HDC /*dc*/, int width, int height) {
    // Only 0 x 0 gives the stock bitmap; 0 x 5 falls through to the size check and gives null.
    if (width == 0 && height == 0) return TheCanvas().stockBitmap;
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    return NewBitmap(width, height, nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Surfaces hold 32-bit pixels in one plane, and no conversion is done.
    if (planes != 1 || bitsPerPixel != 32) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    return NewBitmap(width, height, bits);
}

int GetObject(HGDIOBJ object, int size, void* out) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::BitmapRecord* record = internal::FindBitmap(canvas, static_cast<HBITMAP>(object));
    // A buffer smaller than BITMAP gets nothing, not a part; a larger one has just its first
    // sizeof(BITMAP) bytes written.
    if (record == nullptr || out == nullptr || size < static_cast<int>(sizeof(BITMAP))) return 0;
    BITMAP info{};
    info.bmWidth = record->surface->width;
    info.bmHeight = record->surface->height;
    info.bmWidthBytes = record->surface->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    std::memcpy(out, &info, sizeof info);
    return sizeof info;
}

std::shared_ptr<const Surface> GetBitmapSurface(HBITMAP bitmap) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::BitmapRecord* record = internal::FindBitmap(canvas, bitmap);
    // The caller shares ownership, so the pixels can outlive the bitmap's record, but the lock is
    // released on return and does not cover later reads.
    return record != nullptr ? record->surface : nullptr;
}

}  // namespace orv::platform::win
