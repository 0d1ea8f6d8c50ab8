/*
 * Converts pixels between a packed 24-bit DIB in a byte vector, a surface of 32-bit pixels and a
 * GDI bitmap handle. DibSize decides which bytes count as a DIB; a DibView attaches only to those,
 * and the conversions to and from a surface reach the DIB's pixels through such a view. Surfaces
 * become bitmaps in BitmapOfSurface, and copies from bitmap to bitmap run between two
 * SelectedBitmap scopes. No state is kept between calls, and a function that returns a handle
 * leaves its release to the caller.
 */
#include "gui/images/bitmap_pixels.h"

#include <cstring>
#include <memory>

#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/drawing_objects.h"
#include "platform/win/painting/gdi_objects.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// The largest side of a DIB copy (the canvas's bitmaps are no larger).
constexpr std::int32_t kMaxSide = 16384;

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A memory device context with the bitmap selected, released at the end of the scope.
class SelectedBitmap {
 public:
    // GDI lets a bitmap be selected into only one device context at a time, so one that is held
    // elsewhere fails here; old_ then stays null and dc() gives null.
    explicit SelectedBitmap(win::HBITMAP bitmap) : dc_(win::CreateCompatibleDC(nullptr)) {
        if (dc_ != nullptr) old_ = win::SelectObject(dc_, bitmap);
    }
    ~SelectedBitmap() {
        if (dc_ == nullptr) return;
        // The old bitmap goes back first, which frees the caller's bitmap to be deleted or
        // selected elsewhere.
        if (old_ != nullptr) win::SelectObject(dc_, old_);
        win::DeleteDC(dc_);
    }
    SelectedBitmap(const SelectedBitmap&) = delete;
    SelectedBitmap& operator=(const SelectedBitmap&) = delete;
    win::HDC dc() const { return old_ != nullptr ? dc_ : nullptr; }

 private:
    win::HDC dc_;
    win::HGDIOBJ old_ = nullptr;
};

}  // namespace

// width % 4 is the padding, since 3w + w is a multiple of 4: width 5 gives 15 + 1 = 16, width 4
// gives 12 + 0 = 12.
std::uint32_t DibRowBytes(std::int32_t width) {
    return static_cast<std::uint32_t>(width) * 3 + static_cast<std::uint32_t>(width) % 4;
}

std::vector<std::uint8_t> MakeDib(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
    // With both sides at most 16384 this is at most 49152 x 16384 = 805306368, which fits 32 bits.
    const std::uint32_t imageBytes = DibRowBytes(width) * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> dib(kDibHeaderBytes + imageBytes, 0);
    Put32(&dib[0], kDibHeaderBytes);
    Put32(&dib[4], static_cast<std::uint32_t>(width));
    Put32(&dib[8], static_cast<std::uint32_t>(height));
    dib[12] = 1;   // planes
    dib[14] = 24;  // bits per pixel
    Put32(&dib[20], static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 3);
    return dib;
}

bool DibSize(const std::vector<std::uint8_t>& dib, std::int32_t* width, std::int32_t* height) {
    // The first four bytes hold the header's own size, which may be more than 40; the rows start
    // after it. Holding it to dib.size() also keeps the subtraction below from wrapping.
    if (dib.size() < kDibHeaderBytes || Le32(&dib[0]) < kDibHeaderBytes || Le32(&dib[0]) > dib.size()) return false;
    const auto w = static_cast<std::int32_t>(Le32(&dib[4])), h = static_cast<std::int32_t>(Le32(&dib[8]));
    const unsigned bits = dib[14] | dib[15] << 8;
    // A negative height, the mark of top-down rows, is refused, so At can count rows from the
    // bottom.
    if (bits != 24 || Le32(&dib[16]) != 0 || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    const std::uint64_t rows = static_cast<std::uint64_t>(DibRowBytes(w)) * static_cast<std::uint64_t>(h);
    if (rows > dib.size() - Le32(&dib[0])) return false;
    *width = w;
    *height = h;
    return true;
}

bool DibView::Attach(std::vector<std::uint8_t>* dib) {
    dib_ = nullptr;
    // DibSize writes the size only on success, so after a failed Attach the view is 0 x 0 and
    // Contains is false for any point.
    width_ = height_ = 0;
    if (dib == nullptr || !DibSize(*dib, &width_, &height_)) return false;
    // Only the pointer is kept: the vector must outlive the view and keep its length and header
    // while the view is in use.
    dib_ = dib;
    return true;
}

std::uint8_t* DibView::At(std::int32_t x, std::int32_t y) const {
    // The top row is stored last. In a 2 x 2 DIB with a 40-byte header, (1, 0) lies in stored row
    // 1, at byte 40 + 8 + 3 = 51.
    const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
    return dib_->data() + Le32(dib_->data()) + row * DibRowBytes(width_) + static_cast<std::size_t>(x) * 3;
}

win::COLORREF DibView::GetPixel(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* p = At(x, y);
    return win::RGB(p[2], p[1], p[0]);
}

void DibView::SetPixel(std::int32_t x, std::int32_t y, win::COLORREF colour) {
    std::uint8_t* p = At(x, y);
    p[0] = win::GetBValue(colour);
    p[1] = win::GetGValue(colour);
    p[2] = win::GetRValue(colour);
}

win::Surface SurfaceOfDib(const std::vector<std::uint8_t>& dib) {
    // Attach takes a vector that it may write to, so the const input is copied.
    std::vector<std::uint8_t> copy = dib;
    DibView view;
    if (!view.Attach(&copy)) return {};
    win::Surface surface(view.Width(), view.Height());
    for (std::int32_t y = 0; y < view.Height(); ++y)
        for (std::int32_t x = 0; x < view.Width(); ++x) {
            const win::COLORREF c = view.GetPixel(x, y);
            // A COLORREF has red in its low byte and a surface pixel has blue there, so the
            // channels are placed one by one.
            surface.Row(y)[x] = static_cast<std::uint32_t>(win::GetRValue(c)) << 16 |
                                static_cast<std::uint32_t>(win::GetGValue(c)) << 8 | win::GetBValue(c);
        }
    return surface;
}

std::vector<std::uint8_t> DibOfSurface(const win::Surface& surface) {
    std::vector<std::uint8_t> dib = MakeDib(surface.width, surface.height);
    DibView view;
    // MakeDib gives an empty vector for a size out of range, and Attach refuses that.
    if (!view.Attach(&dib)) return {};
    for (std::int32_t y = 0; y < surface.height; ++y)
        for (std::int32_t x = 0; x < surface.width; ++x) {
            const std::uint32_t p = surface.At(x, y);
            view.SetPixel(x, y, win::RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
        }
    return dib;
}

win::HBITMAP BitmapOfSurface(const win::Surface& surface) {
    if (surface.width <= 0 || surface.height <= 0) return nullptr;
    return win::CreateBitmap(surface.width, surface.height, 1, 32, surface.pixels.data());
}

bool WriteSurfaceToBitmap(win::HBITMAP bitmap, const win::Surface& surface) {
    win::HBITMAP source = BitmapOfSurface(surface);
    if (source == nullptr) return false;
    bool ok = false;
    {
        // The inner scope puts both old bitmaps back before source is deleted, because GDI does
        // not delete a bitmap that is still selected. BitBlt cuts off what reaches past the
        // target's edges.
        SelectedBitmap target(bitmap), from(source);
        if (target.dc() != nullptr && from.dc() != nullptr)
            ok = win::BitBlt(target.dc(), 0, 0, surface.width, surface.height, from.dc(), 0, 0, win::SRCCOPY) != 0;
    }
    win::DeleteObject(source);
    return ok;
}

win::SIZE BitmapSize(win::HBITMAP bitmap) {
    win::BITMAP info{};
    if (bitmap == nullptr || win::GetObject(bitmap, sizeof info, &info) == 0) return win::SIZE{0, 0};
    return win::SIZE{info.bmWidth, info.bmHeight};
}

win::HBITMAP StretchedCopy(win::HBITMAP bitmap, std::int32_t width, std::int32_t height) {
    const win::SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0 || width <= 0 || height <= 0) return nullptr;
    win::HBITMAP copy = win::CreateBitmap(width, height, 1, 32, nullptr);
    if (copy == nullptr) return nullptr;
    bool ok = false;
    {
        SelectedBitmap target(copy), from(bitmap);
        if (target.dc() != nullptr && from.dc() != nullptr)
            ok =
                win::StretchBlt(target.dc(), 0, 0, width, height, from.dc(), 0, 0, size.cx, size.cy, win::SRCCOPY) != 0;
    }
    // Runs after the scope has ended, so copy is no longer selected and can be deleted; on success
    // the caller owns it.
    if (!ok) {
        win::DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace orv::gui
