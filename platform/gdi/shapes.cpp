#include "platform/gdi/shapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DcState;
using internal::DeviceContextRecord;
using internal::NearSurface;
using internal::RectList;
using internal::ToSurfaceWide;
using internal::WidePoint;
using internal::WideRect;
using internal::WithDc;

namespace {

WideRect ToSurfaceRectWide(const DeviceContextRecord& dc, int left, int top, int right, int bottom) {
    const WidePoint a = ToSurfaceWide(dc, left, top), b = ToSurfaceWide(dc, right, bottom);
    return WideRect{a.x, a.y, b.x, b.y};
}

WideRect Ordered(WideRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// A logical rectangle in surface coordinates (not reordered), near the surface.
RECT ToSurfaceRect(const DeviceContextRecord& dc, int left, int top, int right, int bottom) {
    return NearSurface(dc, ToSurfaceRectWide(dc, left, top, right, bottom));
}

// The smallest rectangle holding every drawable rectangle (empty when nothing is drawable).
RECT Bounds(const RectList& drawable) {
    RECT b{0, 0, 0, 0};
    bool first = true;
    for (const RECT& d : drawable) {
        if (d.left >= d.right || d.top >= d.bottom) continue;
        b = first ? d
                  : RECT{std::min(b.left, d.left), std::min(b.top, d.top), std::max(b.right, d.right),
                         std::max(b.bottom, d.bottom)};
        first = false;
    }
    return b;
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

// The pixels of the line from `from` to `to` (leaving out `to`) that a pen's dot there could put in
// the drawable area. The line is the all-octant Bresenham walk: along the major axis every step
// moves one pixel, and after n steps the minor axis has moved
//     minor(n) = (2 n d - D >= 0) ? floor((2 n d - D) / (2 D)) + 1 : 0
// pixels (D the major extent, d the minor one; a tie counts as x-major). Worked out from that
// closed form, only the steps whose dot can reach the drawable area are visited, so a line costs
// what the surface shows, not its length, and lays the same pixels as the whole walk.
void StraightLine(DeviceContextRecord& dc, const RectList& drawable, const internal::PenRecord& pen, WidePoint from,
                  WidePoint to) {
    const RECT bounds = Bounds(drawable);
    if (bounds.left >= bounds.right) return;
    const long long ax = to.x >= from.x ? to.x - from.x : from.x - to.x;
    const long long ay = to.y >= from.y ? to.y - from.y : from.y - to.y;
    const int sx = from.x < to.x ? 1 : -1, sy = from.y < to.y ? 1 : -1;
    const bool xMajor = ax >= ay;
    const long long major = xMajor ? ax : ay, minor = xMajor ? ay : ax;
    if (major == 0) return;
    const auto minorAt = [&](long long n) -> long long {
        const __int128 top = static_cast<__int128>(2) * n * minor - major;
        return top < 0 ? 0 : static_cast<long long>(top / (2 * static_cast<__int128>(major))) + 1;
    };
    // A dot at c covers [c - before, c - before + width): the coordinates whose dot meets [low, high).
    const long long width = std::max(pen.width, 1), before = (width - 1) / 2;
    const auto reach = [&](long long low, long long high) {
        return std::pair<long long, long long>{low + before - width + 1, high + before};
    };
    // The steps n in [0, major) whose major coordinate lies in [low, high).
    const long long start = xMajor ? from.x : from.y;
    const int step = xMajor ? sx : sy;
    const auto [low, high] = xMajor ? reach(bounds.left, bounds.right) : reach(bounds.top, bounds.bottom);
    long long first = step > 0 ? low - start : start - (high - 1);
    long long last = step > 0 ? high - 1 - start : start - low;  // inclusive
    first = std::max(first, 0LL);
    last = std::min(last, major - 1);
    const auto [minorLow, minorHigh] = xMajor ? reach(bounds.top, bounds.bottom) : reach(bounds.left, bounds.right);
    const long long minorStart = xMajor ? from.y : from.x;
    const int minorStep = xMajor ? sy : sx;
    for (long long n = first; n <= last; ++n) {
        const long long m = minorStart + minorStep * minorAt(n);
        if (m < minorLow || m >= minorHigh) continue;
        const long long a = start + step * n;
        Dot(dc, drawable, pen, static_cast<int>(xMajor ? a : m), static_cast<int>(xMajor ? m : a));
    }
}

// Whether the surface pixel's centre lies in the ellipse inscribed in `box` (half-open).
bool InEllipse(const WideRect& box, long long x, long long y) {
    const double rx = static_cast<double>(box.right - box.left) / 2.0;
    const double ry = static_cast<double>(box.bottom - box.top) / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    const double dx = (static_cast<double>(x) + 0.5 - (static_cast<double>(box.left) + rx)) / rx;
    const double dy = (static_cast<double>(y) + 0.5 - (static_cast<double>(box.top) + ry)) / ry;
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
        const WidePoint from = ToSurfaceWide(dc, dc.state.position.x, dc.state.position.y);
        const WidePoint to = ToSurfaceWide(dc, x, y);
        dc.state.position = POINT{x, y};
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        if (pen == nullptr) return BOOL{1};
        const RectList drawable = internal::DrawableRects(dc);
        StraightLine(dc, drawable, *pen, from, to);
        return BOOL{1};
    });
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        WideRect box = Ordered(ToSurfaceRectWide(dc, left, top, right, bottom));
        const RectList drawable = internal::DrawableRects(dc);
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        const internal::BrushRecord* brush = internal::FindBrush(canvas, dc.state.brush);
        const auto fill = [&](const WideRect& r, COLORREF colour) {
            internal::FillSolid(dc, drawable, NearSurface(dc, r), colour);
        };
        if (pen == nullptr) {
            if (brush != nullptr)
                internal::FillWithBrush(
                    dc, drawable, NearSurface(dc, WideRect{box.left, box.top, box.right - 1, box.bottom - 1}), *brush);
            return BOOL{1};
        }
        long long w = pen->width;
        if (pen->style != PS_INSIDEFRAME && w > 1) {  // a wide pen straddles the outline
            const long long grow = (w - 1) / 2;
            box = WideRect{box.left - grow, box.top - grow, box.right + grow, box.bottom + grow};
        }
        w = std::min({w, (box.right - box.left + 1) / 2, (box.bottom - box.top + 1) / 2});
        if (w <= 0) return BOOL{1};
        const WideRect inner{box.left + w, box.top + w, box.right - w, box.bottom - w};
        if (brush != nullptr && inner.left < inner.right && inner.top < inner.bottom)
            internal::FillWithBrush(dc, drawable, NearSurface(dc, inner), *brush);
        fill(WideRect{box.left, box.top, box.right, box.top + w}, pen->colour);
        fill(WideRect{box.left, box.bottom - w, box.right, box.bottom}, pen->colour);
        fill(WideRect{box.left, box.top + w, box.left + w, box.bottom - w}, pen->colour);
        fill(WideRect{box.right - w, box.top + w, box.right, box.bottom - w}, pen->colour);
        return BOOL{1};
    });
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        WideRect box = Ordered(ToSurfaceRectWide(dc, left, top, right, bottom));
        const RectList drawable = internal::DrawableRects(dc);
        const internal::PenRecord* pen = DrawingPen(canvas, dc);
        const internal::BrushRecord* brush = internal::FindBrush(canvas, dc.state.brush);
        if (pen == nullptr) box = WideRect{box.left, box.top, box.right - 1, box.bottom - 1};
        const int w = pen != nullptr ? pen->width : 0;
        // Only the box's pixels the drawable area holds are looked at.
        const RECT shown = Bounds(drawable);
        const long long x0 = std::max<long long>(box.left, shown.left),
                        x1 = std::min<long long>(box.right, shown.right);
        const long long y0 = std::max<long long>(box.top, shown.top),
                        y1 = std::min<long long>(box.bottom, shown.bottom);
        for (long long y = y0; y < y1; ++y) {
            for (long long x = x0; x < x1; ++x) {
                if (!InEllipse(box, x, y) ||
                    !internal::RectsContain(drawable, static_cast<int>(x), static_cast<int>(y)))
                    continue;
                // The ellipse is convex: the pixels along a row or column within w of this one are all
                // inside when the two w away are.
                const bool edge = w > 0 && (!InEllipse(box, x - w, y) || !InEllipse(box, x + w, y) ||
                                            !InEllipse(box, x, y - w) || !InEllipse(box, x, y + w));
                if (edge) {
                    dc.surface->Row(static_cast<int>(y))[x] = internal::PixelOf(pen->colour);
                } else if (brush != nullptr && !brush->hollow) {
                    dc.surface->Row(static_cast<int>(y))[x] =
                        internal::BrushPixelAt(dc, *brush, static_cast<int>(x), static_cast<int>(y));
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
        const WidePoint a = ToSurfaceWide(dc, x, y);
        const RECT box = NearSurface(dc, Ordered(WideRect{a.x, a.y, a.x + width, a.y + height}));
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
