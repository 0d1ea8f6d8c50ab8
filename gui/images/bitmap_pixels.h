#pragma once
// Moving pixels between bitmaps and 24-bit DIB copies: a packed device-independent bitmap of a
// 40-byte info header and bottom-up rows of B, G, R bytes padded to 4, the layout of a BMP file's
// body. Only uncompressed 24-bit DIBs are taken.
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/surface.h"

namespace orv::gui {

inline constexpr std::uint32_t kDibHeaderBytes = 40;

// Bytes of one 24-bit row: width x 3, padded to 4.
std::uint32_t DibRowBytes(std::int32_t width);

// A zeroed (black) 24-bit DIB of the size: header, then rows. Empty for a size that is not positive
// or too large.
std::vector<std::uint8_t> MakeDib(std::int32_t width, std::int32_t height);

// The width and height of a DIB whose header is whole, uncompressed and 24-bit, and whose rows
// (height x row bytes) fit in its bytes; false otherwise.
bool DibSize(const std::vector<std::uint8_t>& dib, std::int32_t* width, std::int32_t* height);

// The DIB's pixels as a surface (rows from the top), or an empty surface for a DIB that DibSize refuses.
platform::win::Surface SurfaceOfDib(const std::vector<std::uint8_t>& dib);
// A 24-bit DIB of the surface's pixels.
std::vector<std::uint8_t> DibOfSurface(const platform::win::Surface& surface);

// A new bitmap of the surface's pixels; null for an empty surface.
platform::win::HBITMAP BitmapOfSurface(const platform::win::Surface& surface);
// Writes the surface into the bitmap (from its top-left); false for a bad bitmap.
bool WriteSurfaceToBitmap(platform::win::HBITMAP bitmap, const platform::win::Surface& surface);
// The bitmap's size; 0 x 0 for a handle that is no bitmap.
platform::win::SIZE BitmapSize(platform::win::HBITMAP bitmap);
// A new bitmap of the size with the bitmap stretched onto it (nearest pixel); null when either
// size is empty.
platform::win::HBITMAP StretchedCopy(platform::win::HBITMAP bitmap, std::int32_t width, std::int32_t height);

// Pixel access over a 24-bit DIB: x from the left, y from the top, colours 0x00BBGGRR.
class DibView {
 public:
    // Succeeds only for a DIB that DibSize takes (so every row lies inside its bytes).
    bool Attach(std::vector<std::uint8_t>* dib);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The caller keeps (x, y) inside.
    platform::win::COLORREF GetPixel(std::int32_t x, std::int32_t y) const;
    void SetPixel(std::int32_t x, std::int32_t y, platform::win::COLORREF colour);

 private:
    std::uint8_t* At(std::int32_t x, std::int32_t y) const;
    std::vector<std::uint8_t>* dib_ = nullptr;
    std::int32_t width_ = 0, height_ = 0;
};

}  // namespace orv::gui
