#pragma once
// The canvas's objects and their table. Internal to platform/gdi (and to platform/win, which makes
// the device contexts of windows). One mutex guards the table and every object in it; no code
// outside the canvas runs while it is held.
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/internal/rect_set.h"
#include "platform/gdi/surface.h"

namespace orv::platform::win::internal {

enum class ObjectKind { kDeviceContext, kBitmap, kPen, kBrush, kFont, kIcon };

struct GdiObject {
    ObjectKind kind;
    bool stock = false;  // a stock object: never deleted
    int selections = 0;  // device contexts that have it selected
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
};

struct BitmapRecord : GdiObject {
    std::shared_ptr<Surface> surface;
    BitmapRecord() : GdiObject(ObjectKind::kBitmap) {}
};

struct PenRecord : GdiObject {
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
    PenRecord() : GdiObject(ObjectKind::kPen) {}
};

struct BrushRecord : GdiObject {
    bool hollow = false;
    COLORREF colour = 0;
    std::shared_ptr<const Surface> pattern;  // a pattern brush's copy of its bitmap
    BrushRecord() : GdiObject(ObjectKind::kBrush) {}
};

struct FontRecord : GdiObject {
    LOGFONT logFont{};
    FontRecord() : GdiObject(ObjectKind::kFont) {}
};

// An icon: copies of its colour bitmap and of its mask (0x000000 where the colour is drawn,
// 0xFFFFFF where the screen shows through), of one size. Not a drawing object: DestroyIcon frees
// it, DeleteObject and SelectObject refuse it.
struct IconRecord : GdiObject {
    std::shared_ptr<const Surface> colour;
    std::shared_ptr<const Surface> mask;
    bool isIcon = true;  // false: a cursor with its hot spot
    POINT hotSpot{0, 0};
    IconRecord() : GdiObject(ObjectKind::kIcon) {}
};

enum class DcKind { kMemory, kWindow, kScreen };

// What SaveDC keeps and RestoreDC brings back.
struct DcState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    COLORREF textColour = 0;
    COLORREF bkColour = 0x00FFFFFF;
    int bkMode = OPAQUE;
    int mapMode = MM_TEXT;
    POINT windowOrigin{0, 0};
    POINT viewportOrigin{0, 0};
    POINT brushOrigin{0, 0};
    POINT position{0, 0};
    std::optional<RectList> clip;  // the program's clip region in device units; none: no clipping
};

struct DeviceContextRecord : GdiObject {
    DcKind dcKind = DcKind::kMemory;
    std::shared_ptr<Surface> surface;  // memory: the selected bitmap's; window: its top-level's
    POINT surfaceOrigin{0, 0};         // where device point (0, 0) lies on the surface
    RectList visible;                  // device units: where drawing may reach (window: its visible part)
    HWND window = nullptr;             // window device contexts: the window
    bool printing = false;
    DcState state;
    std::vector<DcState> saved;
    DeviceContextRecord() : GdiObject(ObjectKind::kDeviceContext) {}
};

struct CanvasState {
    std::recursive_mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<GdiObject>> objects;
    HPEN stockPens[3]{};            // white, black, null
    HBRUSH stockBrushes[6]{};       // white, light grey, grey, dark grey, black, null
    HBITMAP stockBitmap = nullptr;  // the 1 x 1 bitmap a new memory device context holds
    HFONT stockFont = nullptr;
};

// The canvas, made on first use (with its stock objects) and kept for the whole run.
CanvasState& TheCanvas();

// With the mutex held: the live object behind a handle, of that kind, or null. Never reads through
// an unknown handle.
GdiObject* FindObject(CanvasState& canvas, const void* handle);
DeviceContextRecord* FindDc(CanvasState& canvas, HDC dc);
BitmapRecord* FindBitmap(CanvasState& canvas, HBITMAP bitmap);
PenRecord* FindPen(CanvasState& canvas, HPEN pen);
BrushRecord* FindBrush(CanvasState& canvas, HBRUSH brush);  // also the system colour brushes
FontRecord* FindFont(CanvasState& canvas, HFONT font);
IconRecord* FindIcon(CanvasState& canvas, HICON icon);

// Runs work(canvas, dc) on the live device context behind a handle, under the canvas mutex, and
// gives its result; `failed` for a handle that names no live device context.
template <typename Result, typename Work>
Result WithDc(HDC handle, Result failed, Work work) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = FindDc(canvas, handle);
    return dc == nullptr ? failed : work(canvas, *dc);
}

// With the mutex held: adds the object to the table; its address is its handle.
template <typename Record>
Record* AddObject(CanvasState& canvas, std::unique_ptr<Record> record) {
    Record* raw = record.get();
    canvas.objects.emplace(raw, std::move(record));
    return raw;
}

// Makes a device context drawing into `surface` (window and screen device contexts; platform/win).
// `visible` is in device units.
HDC NewSurfaceDc(DcKind kind, std::shared_ptr<Surface> surface, POINT surfaceOrigin, RectList visible, HWND window);

// Deletes a drawing object other than a region: false when the handle is not a live one or the
// object is selected into a device context. Stock objects report success and stay.
bool DeleteCanvasObject(const void* handle);

// The program's clip region of the device context, in device units (platform/win's SelectClipRgn
// and GetClipRgn). Setting none removes it. False for a handle that is not a device context.
bool SetDcClip(HDC dc, const std::optional<RectList>& clip);
bool GetDcClip(HDC dc, std::optional<RectList>* clip);

// The classic system colours and their brushes (never deleted).
COLORREF SystemColour(int index);
HBRUSH SystemColourBrush(int index);

// Pixel colour of a COLORREF, and back.
constexpr std::uint32_t PixelOf(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
constexpr COLORREF ColourOf(std::uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }

}  // namespace orv::platform::win::internal
