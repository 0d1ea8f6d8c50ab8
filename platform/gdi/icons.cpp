/*
 * Keeps icons as records in the canvas's object table, each with its own colour and mask surfaces
 * of one size, and scales or draws them from there. CreateIconIndirect and CopyIconScaled add a
 * new record that DestroyIcon removes, while LoadIcon hands out one shared stock record. The
 * exported functions take the canvas mutex before they look up a handle, because a record is valid
 * only until another thread erases it.
 */
#include "platform/gdi/icons.h"

#include "platform/gdi/internal/raster.h"

namespace orv::platform::win {

using internal::CanvasState;
using internal::IconRecord;
using internal::TheCanvas;

namespace {

// Black in the mask blanks the screen pixel so that the XOR puts the colour there; white leaves it
// as it was.
constexpr std::uint32_t kMaskOpaque = 0x000000, kMaskClear = 0xFFFFFF;

// With the mutex held: a copy of the bitmap's pixels, or null.
std::shared_ptr<const Surface> CopyOfBitmap(CanvasState& canvas, HBITMAP bitmap) {
    internal::BitmapRecord* record = internal::FindBitmap(canvas, bitmap);
    // The icon gets its own pixels, so drawing into the bitmap or deleting it later leaves the
    // icon unchanged.
    return record != nullptr ? std::make_shared<const Surface>(*record->surface) : nullptr;
}

// Right and bottom are exclusive and nothing is clipped, so the area must lie inside the surface.
void FillArea(Surface& surface, int left, int top, int right, int bottom, std::uint32_t pixel) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) surface.Row(y)[x] = pixel;
}

// The application icon: a small window (grey frame, dark blue caption with a light button, white
// client area with a blue and a yellow block) on a clear background.
std::unique_ptr<IconRecord> ApplicationIcon() {
    constexpr int kSide = 32;
    // The colour picture starts as 0 because a clear mask pixel keeps the screen and XOR with 0
    // leaves it alone; another value there would change the background.
    Surface colour(kSide, kSide, 0), mask(kSide, kSide, kMaskClear);
    FillArea(mask, 2, 4, 30, 28, kMaskOpaque);
    FillArea(colour, 2, 4, 30, 28, 0x404040);    // frame
    FillArea(colour, 3, 5, 29, 10, 0x0A246A);    // caption
    FillArea(colour, 24, 6, 28, 9, 0xD4D0C8);    // caption button
    FillArea(colour, 3, 11, 29, 27, 0xFFFFFF);   // client area
    FillArea(colour, 6, 14, 15, 24, 0x3A6EA5);   // blue block
    FillArea(colour, 17, 18, 26, 24, 0xF0C830);  // yellow block
    auto icon = std::make_unique<IconRecord>();
    icon->colour = std::make_shared<const Surface>(std::move(colour));
    icon->mask = std::make_shared<const Surface>(std::move(mask));
    icon->stock = true;
    return icon;
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
    if (info == nullptr) return nullptr;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    std::shared_ptr<const Surface> colour = CopyOfBitmap(canvas, info->hbmColor);
    std::shared_ptr<const Surface> given = CopyOfBitmap(canvas, info->hbmMask);
    // Both pictures must match in size, since drawing uses one source rectangle for the two of
    // them.
    if (!colour || !given || colour->width != given->width || colour->height != given->height) return nullptr;
    auto mask = std::make_shared<Surface>(given->width, given->height);
    // Reduces the mask to pure black and white, ignoring the top byte: 0x000001 becomes 0xFFFFFF.
    // A grey value would otherwise let only some bits of the screen through.
    for (std::size_t i = 0; i < mask->pixels.size(); ++i)
        mask->pixels[i] = (given->pixels[i] & 0x00FFFFFF) != 0 ? kMaskClear : kMaskOpaque;
    auto icon = std::make_unique<IconRecord>();
    icon->colour = std::move(colour);
    icon->mask = std::move(mask);
    icon->isIcon = info->fIcon != 0;
    icon->hotSpot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    return reinterpret_cast<HICON>(internal::AddObject(canvas, std::move(icon)));
}

BOOL DestroyIcon(HICON icon) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    IconRecord* record = internal::FindIcon(canvas, icon);
    if (record == nullptr) return 0;
    // Surfaces handed out by GetIconPictures live on through their shared pointers after the
    // record is gone.
    if (!record->stock) canvas.objects.erase(icon);
    return 1;
}

HICON LoadIcon(HINSTANCE instance, const char* name) {
    // The name is compared as a pointer, because IDI_APPLICATION is a number in pointer form and
    // not text that can be read.
    if (instance != nullptr || name != IDI_APPLICATION) return nullptr;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    static HICON application = reinterpret_cast<HICON>(internal::AddObject(canvas, ApplicationIcon()));
    return application;
}

IconPictures GetIconPictures(HICON iconHandle) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    const IconRecord* icon = internal::FindIcon(canvas, iconHandle);
    return icon == nullptr ? IconPictures{} : IconPictures{icon->colour, icon->mask, icon->hotSpot};
}

HICON CopyIconScaled(HICON iconHandle, int width, int height) {
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    IconRecord* icon = internal::FindIcon(canvas, iconHandle);
    if (icon == nullptr) return nullptr;
    const int fromWidth = icon->colour->width;
    const int fromHeight = icon->colour->height;
    if (width <= 0) width = fromWidth;
    if (height <= 0) height = fromHeight;
    auto scaled = [&](const Surface& from) {
        auto to = std::make_shared<Surface>(width, height);
        if (fromWidth <= 0 || fromHeight <= 0) return to;
        // Integer division rounds down, so the source index stays below the source side: from 32
        // to 16 columns, x = 15 reads column 30; from 16 to 32, x = 31 reads column 15.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) to->Row(y)[x] = from.Row(y * fromHeight / height)[x * fromWidth / width];
        return to;
    };
    auto copy = std::make_unique<IconRecord>();
    copy->colour = scaled(*icon->colour);
    copy->mask = scaled(*icon->mask);
    copy->isIcon = icon->isIcon;
    copy->hotSpot = icon->hotSpot;
    return reinterpret_cast<HICON>(internal::AddObject(canvas, std::move(copy)));
}

BOOL DrawIconEx(HDC dcHandle, int x, int y, HICON iconHandle, int width, int height, UINT /*step*/,
                HBRUSH flickerFreeBrush, UINT flags) {
    if (flags != DI_NORMAL || flickerFreeBrush != nullptr) return 0;
    CanvasState& canvas = TheCanvas();
    std::lock_guard<std::recursive_mutex> lock(canvas.mutex);
    internal::DeviceContextRecord* dc = internal::FindDc(canvas, dcHandle);
    IconRecord* icon = internal::FindIcon(canvas, iconHandle);
    if (dc == nullptr || icon == nullptr) return 0;
    const RECT from{0, 0, icon->colour->width, icon->colour->height};
    if (width <= 0) width = from.right;
    if (height <= 0) height = from.bottom;
    if (!dc->surface || from.right <= 0 || from.bottom <= 0) return 1;
    const internal::WidePoint at = internal::ToSurfaceWide(*dc, x, y);
    const internal::WideRect to{at.x, at.y, at.x + width, at.y + height};
    const internal::RectList drawable = internal::DrawableRects(*dc);
    // The mask must go first. Over a screen pixel 0x123456 a black mask gives 0, and the XOR with
    // 0x404040 then gives 0x404040; in the other order the AND would wipe the colour out again.
    internal::BlitPixels(*dc, drawable, to, *icon->mask, from, SRCAND);
    internal::BlitPixels(*dc, drawable, to, *icon->colour, from, SRCINVERT);
    return 1;
}

}  // namespace orv::platform::win
