/*
 * Makes and deletes memory device contexts, swaps the objects they hold, and saves and restores
 * their drawing state. A state names its objects by handle, and each object record counts its
 * selections; selecting, saving and restoring adjust those counts, and SelectObject reads them to
 * refuse a bitmap in use. For a memory device context the bitmap handle, the surface and the
 * visible area belong together, so a change of bitmap goes through AttachBitmap. The origin
 * functions share SetOrigin, and the colour and mode functions read or swap a single field of the
 * state.
 */
#include "platform/gdi/device_context.h"

#include <utility>

#include "platform/gdi/internal/canvas_state.h"
#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::DeviceContextRecord;
using internal::GdiObject;
using internal::ObjectKind;
using internal::TheCanvas;
using internal::WithDc;

namespace {

// Moves one selection from `old` to `now`; a handle without a record is skipped, and when both are
// the same object the count ends unchanged.
void Reselect(CanvasState& canvas, const void* old, const void* now) {
    if (GdiObject* o = internal::FindObject(canvas, old)) --o->selections;
    if (GdiObject* n = internal::FindObject(canvas, now)) ++n->selections;
}

// Takes the selections of the state's objects (or gives them back).
void CountSelections(CanvasState& canvas, const internal::DcState& state, int delta) {
    // A new kind of object in the state has to join this list, or saving and restoring would lose
    // track of its selections.
    for (const void* h : {static_cast<const void*>(state.pen), static_cast<const void*>(state.brush),
                          static_cast<const void*>(state.font), static_cast<const void*>(state.bitmap)}) {
        if (GdiObject* o = internal::FindObject(canvas, h)) o->selections += delta;
    }
}

// Points the device context at the bitmap's own surface, so drawing lands in the bitmap, and opens
// the visible area to its full size. An unknown bitmap leaves no surface and nothing visible. The
// selection counts are left to the caller.
void AttachBitmap(CanvasState& canvas, DeviceContextRecord& dc, HBITMAP bitmap) {
    internal::BitmapRecord* record = internal::FindBitmap(canvas, bitmap);
    dc.state.bitmap = bitmap;
    dc.surface = record != nullptr ? record->surface : nullptr;
    dc.visible =
        dc.surface ? internal::RectList{RECT{0, 0, dc.surface->width, dc.surface->height}} : internal::RectList{};
}

// Sets, shifts or just reads an origin; `previous` is filled before the write. From (10, 0), an
// offset of (5, 5) reports (10, 0) and stores (15, 5).
BOOL SetOrigin(HDC handle, POINT internal::DcState::*which, int x, int y, bool offset, POINT* previous) {
    return WithDc(handle, BOOL{0}, [&](CanvasState&, DeviceContextRecord& dc) {
        POINT& origin = dc.state.*which;
        if (previous != nullptr) *previous = origin;
        origin = offset ? POINT{origin.x + x, origin.y + y} : POINT{x, y};
        return BOOL{1};
    });
}

}  // namespace

HDC CreateCompatibleDC(HDC /*compatible*/) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    HDC handle = internal::NewSurfaceDc(internal::DcKind::kMemory, nullptr, POINT{0, 0}, {}, nullptr);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    AttachBitmap(canvas, *dc, canvas.stockBitmap);
    // Counts the handles found in the state, so the bitmap must be attached first.
    CountSelections(canvas, dc->state, +1);
    return handle;
}

BOOL DeleteDC(HDC handle) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    if (dc == nullptr || dc->dcKind == internal::DcKind::kWindow) return 0;
    CountSelections(canvas, dc->state, -1);
    canvas.objects.erase(handle);
    return 1;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = internal::FindDc(canvas, handle);
    GdiObject* record = internal::FindObject(canvas, object);
    if (dc == nullptr || record == nullptr) return nullptr;
    internal::DcState& s = dc->state;
    HGDIOBJ old = nullptr;
    switch (record->kind) {
        case ObjectKind::kPen:
            old = s.pen;
            s.pen = static_cast<HPEN>(object);
            break;
        case ObjectKind::kBrush:
            old = s.brush;
            s.brush = static_cast<HBRUSH>(object);
            break;
        case ObjectKind::kFont:
            old = s.font;
            s.font = static_cast<HFONT>(object);
            break;
        case ObjectKind::kBitmap:
            if (dc->dcKind != internal::DcKind::kMemory) return nullptr;
            // An ordinary bitmap already held here has a selection, so the next test would refuse
            // it; it is answered first, as its own predecessor.
            if (object == s.bitmap) return object;
            // Stock bitmaps are exempt because each memory device context made here starts with
            // the same one.
            if (record->selections > 0 && !record->stock) return nullptr;  // in another device context
            old = s.bitmap;
            Reselect(canvas, old, object);
            AttachBitmap(canvas, *dc, static_cast<HBITMAP>(object));
            // Returns here because the Reselect after the switch would move the counts a second
            // time.
            return old;
        default:
            return nullptr;
    }
    Reselect(canvas, old, object);
    return old;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind) {
    return WithDc(handle, HGDIOBJ{nullptr}, [&](CanvasState&, DeviceContextRecord& dc) -> HGDIOBJ {
        switch (kind) {
            case OBJ_PEN:
                return dc.state.pen;
            case OBJ_BRUSH:
                return dc.state.brush;
            case OBJ_FONT:
                return dc.state.font;
            case OBJ_BITMAP:
                return dc.state.bitmap;
            default:
                return nullptr;
        }
    });
}

HBITMAP GetSelectedBitmap(HDC handle) { return static_cast<HBITMAP>(GetCurrentObject(handle, OBJ_BITMAP)); }

int SaveDC(HDC handle) {
    return WithDc(handle, 0, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        dc.saved.push_back(dc.state);
        CountSelections(canvas, dc.state, +1);  // a saved state keeps its objects selected
        return static_cast<int>(dc.saved.size());
    });
}

BOOL RestoreDC(HDC handle, int level) {
    return WithDc(handle, BOOL{0}, [&](CanvasState& canvas, DeviceContextRecord& dc) {
        const int depth = static_cast<int>(dc.saved.size());
        // With three saved levels, -1 means 3 and -3 means 1; -4 gives 0, which is refused like
        // level 0 itself.
        const int target = level < 0 ? depth + level + 1 : level;
        if (target < 1 || target > depth) return BOOL{0};
        // The current state is thrown away, so its selections go back before it is overwritten.
        CountSelections(canvas, dc.state, -1);
        // Levels above the target give back their selections too: with depth 3 and target 1,
        // levels 3 and 2 go and level 1 is left to become current.
        while (static_cast<int>(dc.saved.size()) > target) {
            CountSelections(canvas, dc.saved.back(), -1);
            dc.saved.pop_back();
        }
        const HBITMAP bitmapBefore = dc.state.bitmap;
        dc.state = dc.saved.back();
        dc.saved.pop_back();  // its selections move to the current state
        // The state holds just the handle; the surface and visible area are outside it and must be
        // rebuilt when the bitmap changes.
        if (dc.dcKind == internal::DcKind::kMemory && dc.state.bitmap != bitmapBefore)
            AttachBitmap(canvas, dc, dc.state.bitmap);
        return BOOL{1};
    });
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    return WithDc(handle, CLR_INVALID,
                  [&](CanvasState&, DeviceContextRecord& dc) { return std::exchange(dc.state.textColour, colour); });
}
COLORREF GetTextColor(HDC handle) {
    return WithDc(handle, CLR_INVALID, [&](CanvasState&, DeviceContextRecord& dc) { return dc.state.textColour; });
}
COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return WithDc(handle, CLR_INVALID,
                  [&](CanvasState&, DeviceContextRecord& dc) { return std::exchange(dc.state.bkColour, colour); });
}
COLORREF GetBkColor(HDC handle) {
    return WithDc(handle, CLR_INVALID, [&](CanvasState&, DeviceContextRecord& dc) { return dc.state.bkColour; });
}
int SetBkMode(HDC handle, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return WithDc(handle, 0,
                  [&](CanvasState&, DeviceContextRecord& dc) { return std::exchange(dc.state.bkMode, mode); });
}
int SetMapMode(HDC handle, int mode) {
    if (mode != MM_TEXT) return 0;
    return WithDc(handle, 0,
                  [&](CanvasState&, DeviceContextRecord& dc) { return std::exchange(dc.state.mapMode, mode); });
}
int GetMapMode(HDC handle) {
    return WithDc(handle, 0, [&](CanvasState&, DeviceContextRecord& dc) { return dc.state.mapMode; });
}

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &internal::DcState::windowOrigin, x, y, false, previous);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous) {
    return SetOrigin(dc, &internal::DcState::windowOrigin, dx, dy, true, previous);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
    // A shift by zero changes nothing and reports the current origin.
    return SetOrigin(dc, &internal::DcState::windowOrigin, 0, 0, true, origin);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    return SetOrigin(dc, &internal::DcState::viewportOrigin, x, y, false, previous);
}

int GetDeviceCaps(HDC handle, int index) {
    // The answers are the same for each device context; the lookup serves to return 0 for a bad
    // handle.
    return WithDc(handle, 0, [&](CanvasState&, DeviceContextRecord&) {
        switch (index) {
            case BITSPIXEL:
                return 32;
            case LOGPIXELSX:
            case LOGPIXELSY:
                return 96;
            default:
                return 0;
        }
    });
}

}  // namespace orv::platform::win
