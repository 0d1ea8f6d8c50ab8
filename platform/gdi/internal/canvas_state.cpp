/*
 * Owns the one canvas of the process: a table from handle to record shared by device contexts,
 * bitmaps, pens, brushes, fonts and icons, along with the stock objects and system colour brushes
 * created with it. A handle is a record's pointer in another type, and the Find functions look it
 * up and check its kind before the record is used. They do not lock the canvas, so their callers
 * hold its mutex while they use the record. The functions from NewSurfaceDc on lock it themselves,
 * which also works for a caller that already holds it, as the mutex is recursive.
 */
#include "platform/gdi/internal/canvas_state.h"

#include <cstdint>

namespace orv::platform::win::internal {
namespace {

// The classic (unthemed) colour scheme, by system colour index.
constexpr COLORREF kSystemColours[kSystemColourCount] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(180, 180, 180), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200)};

struct CanvasWithStock {
    CanvasState canvas;
    HBRUSH systemBrushes[kSystemColourCount]{};

    // Marks the record as stock before it enters the table, which makes DeleteCanvasObject and
    // DestroyIcon leave it in place.
    template <typename Record>
    Record* Stock(std::unique_ptr<Record> record) {
        record->stock = true;
        return AddObject(canvas, std::move(record));
    }

    // Works on the member canvas only: a call to TheCanvas from here would enter the
    // initialisation of the static in Everything a second time.
    CanvasWithStock() {
        const COLORREF penColours[2] = {RGB(255, 255, 255), RGB(0, 0, 0)};
        // The slots follow the order of WHITE_PEN, BLACK_PEN and NULL_PEN; NewSurfaceDc relies on
        // slot 1 being black.
        for (int i = 0; i < 3; ++i) {
            auto pen = std::make_unique<PenRecord>();
            if (i < 2)
                pen->colour = penColours[i];
            else
                pen->style = PS_NULL;
            canvas.stockPens[i] = reinterpret_cast<HPEN>(Stock(std::move(pen)));
        }
        const COLORREF brushColours[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                          RGB(0, 0, 0)};
        // The slot equals the stock constant: 0 is WHITE_BRUSH, 4 is BLACK_BRUSH and 5 is the
        // hollow NULL_BRUSH.
        for (int i = 0; i < 6; ++i) {
            auto brush = std::make_unique<BrushRecord>();
            if (i < 5)
                brush->colour = brushColours[i];
            else
                brush->hollow = true;
            canvas.stockBrushes[i] = reinterpret_cast<HBRUSH>(Stock(std::move(brush)));
        }
        for (int i = 0; i < kSystemColourCount; ++i) {
            auto brush = std::make_unique<BrushRecord>();
            brush->colour = kSystemColours[i];
            systemBrushes[i] = reinterpret_cast<HBRUSH>(Stock(std::move(brush)));
        }
        auto bitmap = std::make_unique<BitmapRecord>();
        bitmap->surface = std::make_shared<Surface>(1, 1);
        canvas.stockBitmap = reinterpret_cast<HBITMAP>(Stock(std::move(bitmap)));
        auto font = std::make_unique<FontRecord>();
        // Negative asks for a character height; at 96 dots per inch 8 points are 8 * 96 / 72 =
        // 10.67 pixels, rounded to 11.
        font->logFont.lfHeight = -11;  // 8 points
        font->logFont.lfWeight = FW_NORMAL;
        std::snprintf(font->logFont.lfFaceName, LF_FACESIZE, "%s", "Liberation Sans");
        canvas.stockFont = reinterpret_cast<HFONT>(Stock(std::move(font)));
    }
};

CanvasWithStock& Everything() {
    static auto* everything = new CanvasWithStock();  // never destroyed: exit-time code may paint
    return *everything;
}

// All kinds share one table, so the kind is checked before the cast; a pen's handle given to
// FindBrush yields null and not a misread record.
template <typename Record>
Record* FindOfKind(CanvasState& canvas, const void* handle, ObjectKind kind) {
    GdiObject* object = FindObject(canvas, handle);
    return object != nullptr && object->kind == kind ? static_cast<Record*>(object) : nullptr;
}

}  // namespace

CanvasState& TheCanvas() { return Everything().canvas; }

COLORREF SystemColour(int index) { return index >= 0 && index < kSystemColourCount ? kSystemColours[index] : 0; }

HBRUSH SystemColourBrush(int index) {
    return index >= 0 && index < kSystemColourCount ? Everything().systemBrushes[index] : nullptr;
}

GdiObject* FindObject(CanvasState& canvas, const void* handle) {
    if (handle == nullptr) return nullptr;
    auto found = canvas.objects.find(handle);
    return found == canvas.objects.end() ? nullptr : found->second.get();
}

DeviceContextRecord* FindDc(CanvasState& canvas, HDC dc) {
    return FindOfKind<DeviceContextRecord>(canvas, dc, ObjectKind::kDeviceContext);
}
BitmapRecord* FindBitmap(CanvasState& canvas, HBITMAP bitmap) {
    return FindOfKind<BitmapRecord>(canvas, bitmap, ObjectKind::kBitmap);
}
PenRecord* FindPen(CanvasState& canvas, HPEN pen) { return FindOfKind<PenRecord>(canvas, pen, ObjectKind::kPen); }
FontRecord* FindFont(CanvasState& canvas, HFONT font) {
    return FindOfKind<FontRecord>(canvas, font, ObjectKind::kFont);
}
IconRecord* FindIcon(CanvasState& canvas, HICON icon) {
    return FindOfKind<IconRecord>(canvas, icon, ObjectKind::kIcon);
}

BrushRecord* FindBrush(CanvasState& canvas, HBRUSH brush) {
    const auto value = reinterpret_cast<std::uintptr_t>(brush);
    // Small values stand for system colours and not for records: 16 is COLOR_BTNFACE (15) plus 1,
    // and 31 is the last one. 0 falls through and finds nothing.
    if (value >= 1 && value <= static_cast<std::uintptr_t>(kSystemColourCount))
        brush = SystemColourBrush(static_cast<int>(value) - 1);  // (HBRUSH)(COLOR_x + 1)
    return FindOfKind<BrushRecord>(canvas, brush, ObjectKind::kBrush);
}

HDC NewSurfaceDc(DcKind kind, std::shared_ptr<Surface> surface, POINT surfaceOrigin, RectList visible, HWND window) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    auto dc = std::make_unique<DeviceContextRecord>();
    dc->dcKind = kind;
    dc->surface = std::move(surface);
    dc->surfaceOrigin = surfaceOrigin;
    dc->visible = CanonicalRects(visible);
    dc->window = window;
    // These are set without counting a selection; stock objects do not need it, as
    // DeleteCanvasObject returns before it looks at the count.
    dc->state.pen = canvas.stockPens[1];
    dc->state.brush = canvas.stockBrushes[0];
    dc->state.font = canvas.stockFont;
    return reinterpret_cast<HDC>(AddObject(canvas, std::move(dc)));
}

bool DeleteCanvasObject(const void* handle) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    GdiObject* object = FindObject(canvas, handle);
    if (object == nullptr || object->kind == ObjectKind::kDeviceContext || object->kind == ObjectKind::kIcon)
        return false;
    // Tested before the selection count, so deleting a stock object reports success even while it
    // is selected, and changes nothing.
    if (object->stock) return true;
    if (object->selections > 0) return false;
    canvas.objects.erase(handle);
    return true;
}

bool SetDcClip(HDC handle, const std::optional<RectList>& clip) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = FindDc(canvas, handle);
    if (dc == nullptr) return false;
    // No value removes the clip, whereas a list, even an empty one, is stored as a clip.
    dc->state.clip = clip ? std::optional<RectList>(CanonicalRects(*clip)) : std::nullopt;
    return true;
}

// Gives back the canonical form that SetDcClip stored, so the rectangles may differ from those
// passed in there. On failure *clip keeps its old value; the pointer itself must not be null.
bool GetDcClip(HDC handle, std::optional<RectList>* clip) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    DeviceContextRecord* dc = FindDc(canvas, handle);
    if (dc == nullptr) return false;
    *clip = dc->state.clip;
    return true;
}

}  // namespace orv::platform::win::internal
