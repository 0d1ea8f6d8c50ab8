/*
 * Paints one bitmap on a device context. DrawWinImageInRect parts the mode from the transparent
 * flag, settles the natural size and then fills with a pattern brush or hands over to DrawNatural
 * or DrawKeyed. Keyed drawing goes through a temporary icon, unkeyed drawing of a single image
 * through DrawState. The drawing calls run inside a ClipTo scope, so the clip region comes back on
 * early returns too. Temporary bitmaps, brushes and icons are freed before returning, and the
 * caller's bitmap is left alone.
 */
#include "gui/images/draw_image.h"

#include "gui/images/bitmap_pixels.h"
#include "platform/gdi/clipping.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/draw_state.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/shapes.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Clips the device context to the rectangle until the end of the scope.
class ClipTo {
 public:
    // IntersectClipRect can only shrink the region, so a clip that the caller has already set
    // still holds. RestoreDC in the destructor brings back the state saved here.
    ClipTo(win::HDC dc, const win::RECT& clip) : dc_(dc), saved_(win::SaveDC(dc)) {
        win::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
    }
    ~ClipTo() { win::RestoreDC(dc_, saved_); }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

 private:
    win::HDC dc_;
    int saved_;
};

// The bitmap at (x, y) in its natural size with the transparent colour keyed out: an icon whose
// mask lets the screen through where the bitmap has that colour, and whose colour is black there.
void DrawKeyed(const DrawImageParams& p, win::HBITMAP bitmap, int x, int y, win::SIZE size) {
    const auto pixels = win::GetBitmapSurface(bitmap);
    if (pixels == nullptr) return;
    // Both start out as fully see-through: black colour, white mask. Where size is larger than the
    // bitmap, the part beyond it stays that way.
    win::Surface colour(size.cx, size.cy, 0), mask(size.cx, size.cy, 0x00FFFFFF);
    // The key is turned from COLORREF order into the surface's order: pure red, 0x000000FF,
    // becomes 0x00FF0000.
    const std::uint32_t key = static_cast<std::uint32_t>(win::GetRValue(p.transparentColour)) << 16 |
                              static_cast<std::uint32_t>(win::GetGValue(p.transparentColour)) << 8 |
                              win::GetBValue(p.transparentColour);
    for (int row = 0; row < size.cy && row < pixels->height; ++row)
        for (int column = 0; column < size.cx && column < pixels->width; ++column) {
            // The top byte is no part of the colour and would spoil the comparison with the key.
            const std::uint32_t pixel = pixels->At(column, row) & 0x00FFFFFF;
            if (pixel == key) continue;
            colour.Row(row)[column] = pixel;
            mask.Row(row)[column] = 0;
        }
    win::HBITMAP colourBitmap = BitmapOfSurface(colour), maskBitmap = BitmapOfSurface(mask);
    win::ICONINFO info{1, 0, 0, maskBitmap, colourBitmap};
    win::HICON icon = win::CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies of both bitmaps, so they can go at once, whether or
    // not it succeeded.
    win::DeleteObject(colourBitmap);
    win::DeleteObject(maskBitmap);
    if (icon == nullptr) return;
    const win::RECT drawn{x, y, x + size.cx, y + size.cy};
    {
        ClipTo clip(p.dc, p.clip);
        // A tile that lies wholly outside the clip region is skipped here.
        if (win::RectVisible(p.dc, &drawn))
            win::DrawIconEx(p.dc, x, y, icon, size.cx, size.cy, 0, nullptr, win::DI_NORMAL);
    }
    win::DestroyIcon(icon);
}

void DrawNatural(const DrawImageParams& p, win::HBITMAP bitmap, win::SIZE natural, bool keyed) {
    if (keyed) {
        DrawKeyed(p, bitmap, p.target.left, p.target.top, natural);
        return;
    }
    ClipTo clip(p.dc, p.clip);
    win::DrawState(p.dc, nullptr, nullptr, reinterpret_cast<win::LPARAM>(bitmap), 0, p.target.left, p.target.top,
                   natural.cx, natural.cy, win::DST_BITMAP);
}

}  // namespace

void DrawWinImageInRect(const DrawImageParams& p) {
    const bool keyed = (p.mode & kDrawTransparent) != 0;
    // The flag is the top bit: 0x80000001 gives keyed drawing with mode 1, tiled.
    const std::uint32_t mode = p.mode & ~kDrawTransparent;
    const int width = RectWidth(p.target), height = RectHeight(p.target);
    if (width <= 0 || height <= 0 || p.dc == nullptr) return;
    const win::SIZE own = BitmapSize(p.bitmap);
    if (own.cx <= 0 || own.cy <= 0) return;
    // Both sides must be positive to count, so natural is positive from here on and the keyed tile
    // loops below move forward.
    const win::SIZE natural = p.natural.cx > 0 && p.natural.cy > 0 ? p.natural : own;
    switch (mode) {
        case kDrawStretch: {
            // The copy already has the target's size, so drawing it at its natural size covers the
            // target; p.natural plays no part here. Keying compares the stretched pixels.
            win::HBITMAP stretched = StretchedCopy(p.bitmap, width, height);
            if (stretched == nullptr) return;
            DrawNatural(p, stretched, win::SIZE{width, height}, keyed);
            win::DeleteObject(stretched);
            break;
        }
        case kDrawTile:
            // For a target from 0 to 100 and tiles 40 wide, tiles start at 0, 40 and 80, and the
            // last one reaches 120.
            if (keyed) {
                // Whole tiles of the natural size from the top-left, cut only by the clip rectangle.
                for (int x = p.target.left; x < p.target.right; x += natural.cx)
                    for (int y = p.target.top; y < p.target.bottom; y += natural.cy)
                        DrawKeyed(p, p.bitmap, x, y, natural);
            } else {
                // The scope also ends on the early return below, so a failed brush still leaves
                // the device context restored.
                ClipTo clip(p.dc, p.clip);
                win::HBRUSH pattern = win::CreatePatternBrush(p.bitmap);
                if (pattern == nullptr) return;
                win::FillRect(p.dc, &p.target, pattern);
                win::DeleteObject(pattern);
            }
            break;
        case kDrawNatural:
            DrawNatural(p, p.bitmap, natural, keyed);
            break;
        default:
            break;
    }
}

// params comes by value, so the caller's copy keeps its own bitmap and natural size. True means
// that a bitmap form was found, even if DrawWinImageInRect then draws nothing, as for an empty
// target.
bool DrawWinImageInRectFromImage(WinImage* image, DrawImageParams params) {
    WinImage* b = GetForm(image, ImageForm::Bitmap);
    if (b == nullptr || b->Bitmap() == nullptr) return false;
    params.bitmap = b->Bitmap();
    params.natural = win::SIZE{GetWidth(image), GetHeight(image)};
    DrawWinImageInRect(params);
    return true;
}

}  // namespace orv::gui
