// The 8-bit icon files that window images are written as (also for cursors, in the icon layout).
#include <algorithm>
#include <string>
#include <vector>

#include "gui/images/bitmap_pixels.h"
#include "gui/images/image_files.h"
#include "platform/images/writers/image_writer.h"

namespace orv::gui {

namespace win = platform::win;

namespace {

// Collects the file's bytes with the lowest byte first, the order that icon and bitmap files use.
// U32 is built from U16 and U16 from U8, so the order is decided in U16 and U32 alone.
class Bytes {
 public:
    void U8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(unsigned v) {
        U8(v & 0xFF);
        U8(v >> 8 & 0xFF);
    }
    // A palette value 0x00112233 goes out as 33 22 11 00.
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    std::vector<std::uint8_t> bytes;
};

// A linear search run up to twice for each copied pixel, so its cost grows with the length of the
// colour lists.
bool Listed(const std::vector<win::COLORREF>& list, win::COLORREF colour) {
    return std::find(list.begin(), list.end(), colour) != list.end();
}

}  // namespace

// The pixels come from the bitmap form b, but the transparent and alpha lists are read from the
// image passed in. Palette, indices and mask are filled in one pass and then written in that order
// after the header.
bool WriteIconFile(WinImage* image, const char* path) {
    WinImage* b = GetForm(image, ImageForm::Bitmap);
    if (b == nullptr) return false;
    DibView view;
    if (!view.Attach(&b->dib)) return false;
    const std::int32_t s = std::min(view.Width(), view.Height());
    // An image of 100 x 40 gives s = 40, d = 32 and n = 32, so the outer pixels are cut off. One
    // of 10 x 10 gives d = 16 but n = 10, so the copy loops stay inside the image.
    std::int32_t d = s / 16 * 16;
    if (d == 0) d = 16;
    d = std::min(d, 256);
    const std::int32_t n = std::min(s, d);
    // Mask rows hold one bit per pixel and are padded to 4 bytes: d = 48 needs 6 bytes and takes
    // 8. The index rows need no padding, as d is a multiple of 16.
    const std::uint32_t maskStride = (static_cast<std::uint32_t>(d) / 8 + 3) / 4 * 4;

    std::vector<std::uint32_t> palette(256, 0);  // 0x00RRGGBB; entry 0 stays black
    std::vector<bool> taken(256, false);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(d) * d, 0);
    std::vector<std::uint8_t> mask(maskStride * static_cast<std::size_t>(d), 0);
    for (std::int32_t y = 0; y < n; ++y) {
        // Rows are stored from the icon's bottom, so that the copied area is its top-left part
        // also when the image is smaller than the icon.
        const std::size_t stored = static_cast<std::size_t>(d - 1 - y);
        for (std::int32_t x = 0; x < n; ++x) {
            const win::COLORREF c = view.GetPixel(x, y);
            std::uint8_t& maskByte = mask[stored * maskStride + static_cast<std::size_t>(x) / 8];
            // The leftmost pixel is the highest bit: x = 10 lands in the row's byte 1 as 0x20.
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            // Tested before the palette search, so a transparent colour uses up no palette entry,
            // and a colour in both lists counts as transparent.
            if (Listed(image->transparentColors, c)) {
                maskByte |= bit;
                continue;
            }
            unsigned index = 0;
            if (c != 0) {
                const std::uint32_t rgb = static_cast<std::uint32_t>(win::GetRValue(c)) << 16 |
                                          static_cast<std::uint32_t>(win::GetGValue(c)) << 8 | win::GetBValue(c);
                // Entries are taken in rising order without gaps, so the first free one proves
                // that the colour is new. If the loop runs out, index is still 0.
                for (unsigned i = 1; i < 256; ++i) {
                    if (taken[i] && palette[i] == rgb) {
                        index = i;
                        break;
                    }
                    if (!taken[i]) {
                        taken[i] = true;
                        palette[i] = rgb;
                        index = i;
                        break;
                    }
                }
            }
            if (Listed(image->alphaColors, c)) maskByte |= bit;
            indices[stored * static_cast<std::size_t>(d) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(index);
        }
    }

    Bytes out;
    // The size passed covers the 40-byte bitmap header, 256 palette entries of 4 bytes, the
    // indices and the mask. For d = 32 that is 40 + 1024 + 1024 + 128 = 2216.
    out.bytes =
        platform::images::IconFileHeader(d, d, 8, static_cast<std::uint32_t>(40 + 1024 + indices.size() + mask.size()));
    for (const std::uint32_t rgb : palette) out.U32(rgb);  // blue, green, red, 0
    out.bytes.insert(out.bytes.end(), indices.begin(), indices.end());
    out.bytes.insert(out.bytes.end(), mask.begin(), mask.end());
    std::string error;
    return platform::images::WriteFileBytes(path, out.bytes, &error);
}

}  // namespace orv::gui
