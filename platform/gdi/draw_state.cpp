/*
 * Draws a bitmap given by handle onto a device context, unscaled, by cutting its size to the
 * request and passing the rectangle to BlitPixels under the canvas lock.
 */
#include "platform/gdi/draw_state.h"

#include <algorithm>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

BOOL DrawState(HDC handle, HBRUSH /*brush*/, DRAWSTATEPROC /*callback*/, LPARAM data, WPARAM /*moreData*/, int x, int y,
               int width, int height, UINT flags) {
    // The low four bits name the image type and the rest the state: 0x0004 passes, 0x0024 fails on
    // the left-over 0x0020.
    if ((flags & 0x000F) != DST_BITMAP || (flags & ~0x000Fu) != DSS_NORMAL) return 0;
    internal::CanvasState& canvas = internal::TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    internal::BitmapRecord* bitmap = internal::FindBitmap(canvas, reinterpret_cast<HBITMAP>(data));
    if (dc == nullptr || bitmap == nullptr) return 0;
    const Surface& pixels = *bitmap->surface;
    // Never wider than the bitmap: asking for 50 pixels of a 32 pixel bitmap draws 32.
    const int w = std::min(width == 0 ? pixels.width : width, pixels.width);
    const int h = std::min(height == 0 ? pixels.height : height, pixels.height);
    if (w <= 0 || h <= 0 || !dc->surface) return 1;
    const internal::WidePoint at = internal::ToSurfaceWide(*dc, x, y);
    internal::BlitPixels(*dc, internal::DrawableRects(*dc), internal::WideRect{at.x, at.y, at.x + w, at.y + h}, pixels,
                         RECT{0, 0, w, h}, SRCCOPY);
    return 1;
}

}  // namespace orv::platform::win
