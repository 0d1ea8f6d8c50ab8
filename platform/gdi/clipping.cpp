/*
 * Narrows the clip region of a device context by logical rectangles and answers what is left to
 * draw on. The entry points find their record through WithDc, which keeps the canvas locked while
 * the work runs. Changes turn the rectangle into device units and store the new region in
 * `state.clip`, in those same units. The queries start from DrawableRects, whose rectangles are in
 * surface units, so the surface origin has to be taken into account between the two.
 */
#include "platform/gdi/clipping.h"

#include <algorithm>

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::RectList;
using internal::SetOperation;
using internal::TheCanvas;

namespace {

constexpr int kError = 0, kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3;

int KindOf(const RectList& rects) {
    return rects.empty() ? kNullRegion : rects.size() == 1 ? kSimpleRegion : kComplexRegion;
}

// An unknown handle gives `failed` without calling `work`; the record must not be kept after
// `work` returns, when the lock goes.
template <typename Result, typename Work>
Result WithDc(HDC handle, Result failed, Work work) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    return dc == nullptr ? failed : work(*dc);
}

// The logical rectangle in device units, ordered.
RECT DeviceRect(const DeviceContextRecord& dc, int left, int top, int right, int bottom) {
    const POINT a = internal::ToDevice(dc.state, left, top);
    const POINT b = internal::ToDevice(dc.state, right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The current clip region, or (without one) the whole drawable device area.
RectList ClipOrEverything(const DeviceContextRecord& dc) {
    if (dc.state.clip) return *dc.state.clip;
    if (dc.dcKind == internal::DcKind::kMemory || !dc.surface) return dc.visible;
    // The surface moved into device units: with an origin at 100 and a width of 800 it runs from
    // -100 to 700.
    return RectList{RECT{-dc.surfaceOrigin.x, -dc.surfaceOrigin.y, dc.surface->width - dc.surfaceOrigin.x,
                         dc.surface->height - dc.surfaceOrigin.y}};
}

int Change(HDC handle, int left, int top, int right, int bottom, SetOperation operation) {
    return WithDc(handle, kError, [&](DeviceContextRecord& dc) {
        const RECT r = DeviceRect(dc, left, top, right, bottom);
        // An empty result is still a clip region: nothing can be drawn, and further calls start
        // from that empty list, not from the whole area again.
        dc.state.clip = internal::CombineRects(ClipOrEverything(dc), {r}, operation);
        return KindOf(*dc.state.clip);
    });
}

}  // namespace

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return Change(dc, left, top, right, bottom, SetOperation::kDiff);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return Change(dc, left, top, right, bottom, SetOperation::kAnd);
}

int GetClipBox(HDC handle, RECT* box) {
    return WithDc(handle, kError, [&](DeviceContextRecord& dc) {
        const RectList drawable =
            internal::OffsetRects(internal::DrawableRects(dc), -dc.surfaceOrigin.x, -dc.surfaceOrigin.y);
        const RECT device = internal::BoundsOfRects(drawable);
        const POINT a = internal::ToLogical(dc.state, device.left, device.top);
        const POINT b = internal::ToLogical(dc.state, device.right, device.bottom);
        // With nothing drawable the box is all zero, whatever the origins are; with a null `box`
        // the kind is still returned.
        if (box != nullptr) *box = drawable.empty() ? RECT{0, 0, 0, 0} : RECT{a.x, a.y, b.x, b.y};
        return KindOf(drawable);
    });
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    if (rect == nullptr) return 0;
    return WithDc(handle, BOOL{0}, [&](DeviceContextRecord& dc) {
        const internal::WidePoint a = internal::ToSurfaceWide(dc, rect->left, rect->top);
        const internal::WidePoint b = internal::ToSurfaceWide(dc, rect->right, rect->bottom);
        // The corners may come in either order, and the 64-bit values are brought back into RECT
        // range before the regions are combined.
        const RECT s = internal::NearSurface(
            dc, internal::WideRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
        return BOOL{!internal::CombineRects(internal::DrawableRects(dc), {s}, SetOperation::kAnd).empty()};
    });
}

BOOL PtVisible(HDC handle, int x, int y) {
    return WithDc(handle, BOOL{0}, [&](DeviceContextRecord& dc) {
        const POINT p = internal::ToSurface(dc, internal::ToDevice(dc.state, x, y));
        return BOOL{internal::RectsContain(internal::DrawableRects(dc), p.x, p.y)};
    });
}

}  // namespace orv::platform::win
