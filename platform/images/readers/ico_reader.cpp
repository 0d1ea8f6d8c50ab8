// Icon and cursor files: a 6-byte directory {reserved 0, type (1 icon, 2 cursor), image count},
// then 16-byte entries {width, height, colour count, reserved, planes or hot-spot x, bit count or
// hot-spot y, bytes of the image, offset of the image}. Each image is a PNG file or a device-
// independent bitmap: an info header whose height counts the colour rows and the mask rows, the
// palette, the colour rows and the 1-bit mask rows, each padded to 4 bytes and stored from the
// bottom. Only the first image is read; its mask bits make the pixels they cover transparent.
// The entry's byte count and offset are checked against the file before anything else is read,
// and the bitmap is read by the BMP reader over exactly the entry's bytes.
#include <cstring>
#include <string>

#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kDirectory = 6, kEntry = 16, kBmpFileHeader = 14;

bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

std::size_t Stride(std::size_t width, std::size_t bits) { return (width * bits + 31) / 32 * 4; }

// The entry's bitmap, given a 14-byte BMP file header and its own height halved, so that the BMP
// reader checks and decodes its colour rows.
bool ReadBitmapImage(ByteSpan dib, bool pixels, Image* image, std::string* error) {
    if (dib.size() < 40) return Fail(error, "the image's bitmap header is cut short");
    const std::uint32_t headerBytes = Le32(dib, 0);
    if (headerBytes < 40 || headerBytes > dib.size()) return Fail(error, "the image's bitmap header is cut short");
    const auto fullHeight = static_cast<std::int32_t>(Le32(dib, 8));
    if (fullHeight <= 0 || fullHeight % 2 != 0)
        return Fail(error, "an image height of " + std::to_string(fullHeight) + " rows (colour and mask rows)");
    const int bits = Le16(dib, 14);
    if (Le32(dib, 16) != 0) return Fail(error, "a compressed icon image");
    std::size_t colours = Le32(dib, 32);
    if (bits <= 8 && colours == 0) colours = std::size_t{1} << bits;
    if (bits > 8) colours = 0;
    if (colours > 256) return Fail(error, "a palette of " + std::to_string(colours) + " colours");
    const std::size_t pixelsAt = headerBytes + 4 * colours;
    if (pixelsAt > dib.size()) return Fail(error, "the image ends inside its palette");

    std::vector<std::uint8_t> bmp(kBmpFileHeader + dib.size());
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(2, static_cast<std::uint32_t>(bmp.size()));
    put32(10, static_cast<std::uint32_t>(kBmpFileHeader + pixelsAt));
    std::memcpy(bmp.data() + kBmpFileHeader, dib.data(), dib.size());
    const int height = fullHeight / 2;
    put32(kBmpFileHeader + 8, static_cast<std::uint32_t>(height));
    put32(kBmpFileHeader + 32, static_cast<std::uint32_t>(colours));
    if (!ReadBmp(ByteSpan(bmp.data(), bmp.size()), pixels, image, error)) return false;

    const auto width = static_cast<std::size_t>(image->info.width);
    const std::size_t maskAt =
        pixelsAt + Stride(width, static_cast<std::size_t>(bits)) * static_cast<std::size_t>(height);
    const std::size_t maskStride = Stride(width, 1);
    // A file without the mask rows is taken as fully opaque (beyond 32 bits' own alpha).
    const bool hasMask = maskAt <= dib.size() && maskStride * static_cast<std::size_t>(height) <= dib.size() - maskAt;
    image->info.hasAlpha = hasMask || bits == 32;
    if (!pixels) return true;
    std::vector<std::uint8_t>& level = image->levels.front();
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::size_t storedRow = static_cast<std::size_t>(height) - 1 - y;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t& alpha = level[(y * width + x) * 4 + 3];
            if (bits == 32) alpha = dib[pixelsAt + storedRow * width * 4 + x * 4 + 3];
            if (hasMask && (dib[maskAt + storedRow * maskStride + x / 8] & (0x80 >> (x % 8))) != 0) alpha = 0;
        }
    }
    // A 32-bit image whose alpha bytes are all zero relies on its mask alone.
    if (bits == 32) {
        bool anyAlpha = false;
        for (std::size_t i = 3; i < level.size() && !anyAlpha; i += 4) anyAlpha = level[i] != 0;
        if (!anyAlpha)
            for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
                for (std::size_t x = 0; x < width; ++x) {
                    const std::size_t storedRow = static_cast<std::size_t>(height) - 1 - y;
                    const bool clear =
                        hasMask && (dib[maskAt + storedRow * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
                    level[(y * width + x) * 4 + 3] = clear ? 0 : 0xFF;
                }
    }
    return true;
}

}  // namespace

bool ReadIco(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    if (bytes.size() < kDirectory + kEntry) return Fail(error, "the file ends inside its directory");
    const int type = Le16(bytes, 2), count = Le16(bytes, 4);
    if (Le16(bytes, 0) != 0 || (type != 1 && type != 2)) return Fail(error, "not an icon or cursor directory");
    if (count == 0) return Fail(error, "the directory lists no image");
    const std::uint32_t imageBytes = Le32(bytes, kDirectory + 8), offset = Le32(bytes, kDirectory + 12);
    if (offset > bytes.size() || imageBytes > bytes.size() - offset)
        return Fail(error, "the first image (" + std::to_string(imageBytes) + " bytes at " + std::to_string(offset) +
                               ") lies beyond the file's " + std::to_string(bytes.size()) + " bytes");
    const ByteSpan data = bytes.subspan(offset, imageBytes);
    if (data.size() >= 8 && std::memcmp(data.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        if (!ReadPng(data, pixels, image, error)) return false;
        image->info.file = FileFormat::kIco;
        return true;
    }
    if (!ReadBitmapImage(data, pixels, image, error)) return false;
    image->info.file = FileFormat::kIco;
    return true;
}

}  // namespace orv::platform::images
