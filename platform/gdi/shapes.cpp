#include "platform/gdi/shapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::RectList;
using internal::TheCanvas;

namespace {

template <typename Result, typename Work>
Result WithDc(HDC handle, Result failed, Work work) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    return dc == nullptr ? failed : work(canvas, *dc);
}

// A logical rectangle in surface coordinates (not reordered).
RECT ToSurfaceRect(const DeviceContextRecord& dc, int left, int top, int right, int bottom) {
    const POINT a = internal::ToSurface(dc, internal::ToDevice(dc.state, left, top));
    const POINT b = internal::ToSurface(dc, internal::ToDevice(dc.state, right, bottom));
    return RECT{a.x, a.y, b.x, b.y};
}

RECT Ordered(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The selected pen, or null when it draws nothing.
const internal::PenRecord* DrawingPen(CanvasState& canvas, const DeviceContextRecord& dc) {
    const internal::PenRecord* pen = internal::FindPen(canvas, dc.state.pen);
    return pen != nullptr && pen->style != PS_NULL ? pen : nullptr;
}

// A pen's dot at a surface point: one pixel, or a square of the pen's width centred on it.
void Dot(DeviceContextRecord& dc, const RectList& drawable, const internal::PenRecord& pen, int x, int y) {
    if (pen.width <= 1) {
        internal::Plot(dc, drawable, x, y, pen.colour);
        return;
    }
    const int before = (pen.width - 1) / 2;
    internal::FillSolid(dc, drawable, RECT{x - before, y - before, x - before + pen.width, y - before + pen.width},
                        pen.colour);
}

// Whether the surface pixel's centre lies in the ellipse inscribed in `box` (half-open).
bool InEllipse(const RECT& box, int x, int y) {
    const double rx = (box.right - box.left) / 2.0;
    const double ry = (box.bottom - box.top) / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    const double dx = (x + 0.5 - (box.left + rx)) / rx;
    const double dy = (y + 0.5 - (box.top + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

}  // namespace

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    return WithDc(handle, CLR_INVALID, [&](CanvasState&, DeviceContextRecord& dc) {
        const POINT p = internal::ToSurface(dc, internal::ToDevice(dc.state, x, y));
        const RectList drawable = internal::DrawableRects(dc);
        if (!internal::RectsContain(drawable, p.x, p.y)) return CLR_INVALID;
        internal::Plot(dc, drawable, p.x, p.y, colour);
        return colour & 0x00FFFFFF;
    });
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF colour) { return SetPixel(dc, x, y, colour) != CLR_INVALID; }

COLORREF GetPixel(HDC handle, int x, int y) {
    return WithDc(handle, CLR_INVALID, [&](CanvasState&, DeviceContextRecord& dc) {
        const POINT p = internal::ToSurface(dc, internal::ToDevice(dc.state, x, y));
        if (!internal::RectsContain(internal::DrawableRects(dc), p.x, p.y)) return CLR_INVALID;
        return internal::ColourOf(dc.surface->At(p.x, p.y));
    });
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    return WithDc(handle, BOOL{0}, [&](CanvasState&, DeviceContextRecord& dc) {
        if (previous != nullptr) *previous = dc.state.position;
        dc.state.position = POINT{x, y};
        return BOOL{1};
    });
}

BOOL LineTo(HDC handle, int x, int y) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        const POINT from =
            internal::ToSurface(dc, internal::ToDevice(dc.state, dc.state.position.x, dc.state.position.y));
        const POINT to = internal::ToSurface(dc, internal::ToDevice(dc.state, x, y));
        dc.state.position = POINT{x, y};
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        if (pen == nullptr) return BOOL{1};
        const RectList drawable = internal::DrawableRects(dc);
        // Bresenham from `from`, stopping before `to`.
        const int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
        const int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
        int error = dx + dy;
        int cx = from.x, cy = from.y;
        while (cx != to.x || cy != to.y) {
            Dot(dc, drawable, *pen, cx, cy);
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                cx += sx;
            }
            if (twice <= dx) {
                error += dx;
                cy += sy;
            }
        }
        return BOOL{1};
    });
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        RECT box = Ordered(ToSurfaceRect(dc, left, top, right, bottom));
        const RectList drawable = internal::DrawableRects(dc);
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        const internal::BrushRecord* brush = internal::FindBrush(canvas, dc.state.brush);
        if (pen == nullptr) {
            if (brush != nullptr)
                internal::FillWithBrush(dc, drawable, RECT{box.left, box.top, box.right - 1, box.bottom - 1}, *brush);
            return BOOL{1};
        }
        int w = pen->width;
        if (pen->style != PS_INSIDEFRAME && w > 1) {  // a wide pen straddles the outline
            const int grow = (w - 1) / 2;
            box = RECT{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
        }
        w = std::min({w, (box.right - box.left + 1) / 2, (box.bottom - box.top + 1) / 2});
        if (w <= 0) return BOOL{1};
        const RECT inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
        if (brush != nullptr && inner.left < inner.right && inner.top < inner.bottom)
            internal::FillWithBrush(dc, drawable, inner, *brush);
        internal::FillSolid(dc, drawable, RECT{box.left, box.top, box.right, box.top + w}, pen->colour);
        internal::FillSolid(dc, drawable, RECT{box.left, box.bottom - w, box.right, box.bottom}, pen->colour);
        internal::FillSolid(dc, drawable, RECT{box.left, box.top + w, box.left + w, box.bottom - w}, pen->colour);
        internal::FillSolid(dc, drawable, RECT{box.right - w, box.top + w, box.right, box.bottom - w}, pen->colour);
        return BOOL{1};
    });
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        RECT box = Ordered(ToSurfaceRect(dc, left, top, right, bottom));
        const RectList drawable = internal::DrawableRects(dc);
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        const internal::BrushRecord* brush = internal::FindBrush(canvas, dc.state.brush);
        if (pen == nullptr) box = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
        const int w = pen != nullptr ? pen->width : 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (!InEllipse(box, x, y) || !internal::RectsContain(drawable, x, y)) continue;
                bool edge = false;
                for (int k = 1; k <= w && !edge; ++k)
                    edge = !InEllipse(box, x - k, y) || !InEllipse(box, x + k, y) || !InEllipse(box, x, y - k) ||
                           !InEllipse(box, x, y + k);
                if (edge) {
                    dc.surface->Row(y)[x] = internal::PixelOf(pen->colour);
                } else if (brush != nullptr && !brush->hollow) {
                    dc.surface->Row(y)[x] = internal::BrushPixelAt(dc, *brush, x, y);
                }
            }
        }
        return BOOL{1};
    });
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    if (rect == nullptr) return 0;
    return WithDc(handle, 0, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        const internal::BrushRecord* brush = internal::FindBrush(canvas, brushHandle);
        if (brush == nullptr) return 0;
        const RECT box = ToSurfaceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
        internal::FillWithBrush(dc, internal::DrawableRects(dc), box, *brush);
        return 1;
    });
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    if (rect == nullptr) return 0;
    return WithDc(handle, 0, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        const internal::BrushRecord* brush = internal::FindBrush(canvas, brushHandle);
        if (brush == nullptr) return 0;
        const RECT b = ToSurfaceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
        if (b.left >= b.right || b.top >= b.bottom) return 1;
        const RectList drawable = internal::DrawableRects(dc);
        for (const RECT& side :
             {RECT{b.left, b.top, b.right, b.top + 1}, RECT{b.left, b.bottom - 1, b.right, b.bottom},
              RECT{b.left, b.top, b.left + 1, b.bottom}, RECT{b.right - 1, b.top, b.right, b.bottom}})
            internal::FillWithBrush(dc, drawable, side, *brush);
        return 1;
    });
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        if (internal::RopUsesSource(rop)) return BOOL{0};
        const internal::BrushRecord* brush = internal::FindBrush(canvas, dc.state.brush);
        const RECT box = Ordered(ToSurfaceRect(dc, x, y, x + width, y + height));
        internal::ForEachPiece(internal::DrawableRects(dc), box, [&](const RECT& piece) {
            for (int py = piece.top; py < piece.bottom; ++py) {
                std::uint32_t* row = dc.surface->Row(py);
                for (int px = piece.left; px < piece.right; ++px) {
                    const std::uint32_t pattern =
                        brush != nullptr && !brush->hollow ? internal::BrushPixelAt(dc, *brush, px, py) : 0;
                    row[px] = internal::ApplyRop(rop, pattern, 0, row[px]) & 0x00FFFFFF;
                }
            }
        });
        return BOOL{1};
    });
}

}  // namespace orv::platform::win
