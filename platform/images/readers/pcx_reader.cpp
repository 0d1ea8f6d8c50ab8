// PCX files: a 128-byte header {manufacturer 10, version, encoding (1 run-length), bits per pixel,
// window x min, y min, x max, y max, dpi, 16-colour palette, reserved, planes, bytes per plane
// line, ...}, then the rows, each plane's line after the other, run-length encoded (a byte with
// its top two bits set repeats the next byte by its low six bits). Read: 8 bits in 1 plane (the
// 256-colour palette after a byte 12 at the end of the file), 8 bits in 3 planes (red, green,
// blue) or 4 planes (with alpha), and 1 bit in 1 plane (black and white).
#include <string>

#include "platform/images/readers/readers.h"

namespace orv::platform::images {
namespace {

constexpr std::size_t kHeader = 128, kPaletteBytes = 769;

bool Fail(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

}  // namespace

bool ReadPcx(ByteSpan bytes, bool pixels, Image* image, std::string* error) {
    if (bytes.size() < kHeader) return Fail(error, "the file ends inside its header");
    if (bytes[0] != 10) return Fail(error, "not a PCX file");
    const int encoding = bytes[2], bits = bytes[3], planes = bytes[65];
    if (encoding > 1) return Fail(error, "unknown encoding " + std::to_string(encoding));
    const long long width = static_cast<long long>(Le16(bytes, 8)) - Le16(bytes, 4) + 1;
    const long long height = static_cast<long long>(Le16(bytes, 10)) - Le16(bytes, 6) + 1;
    if (!CheckSize(width, height, error)) return false;
    const bool paletted = bits == 8 && planes == 1, mono = bits == 1 && planes == 1;
    if (!paletted && !mono && !(bits == 8 && (planes == 3 || planes == 4)))
        return Fail(error, std::to_string(bits) + " bits in " + std::to_string(planes) + " planes is not supported");
    const std::size_t lineBytes = Le16(bytes, 66);
    if (lineBytes * 8 < static_cast<std::size_t>(width) * static_cast<std::size_t>(bits))
        return Fail(error, "plane lines of " + std::to_string(lineBytes) + " bytes are shorter than a row");
    std::size_t dataEnd = bytes.size();
    if (paletted) {
        if (bytes.size() < kHeader + kPaletteBytes || bytes[bytes.size() - kPaletteBytes] != 12)
            return Fail(error, "the 256-colour palette at the end of the file is missing");
        dataEnd -= kPaletteBytes;
    }
    image->info.width = static_cast<int>(width);
    image->info.height = static_cast<int>(height);
    image->info.hasAlpha = planes == 4;
    if (!pixels) return true;

    const std::size_t scanBytes = lineBytes * static_cast<std::size_t>(planes);
    std::vector<std::uint8_t> scan(scanBytes);
    std::vector<std::uint8_t> out(LevelBytes(PixelFormat::kBgra8, image->info.width, image->info.height));
    std::size_t at = kHeader;
    const std::uint8_t* palette = paletted ? bytes.data() + bytes.size() - kPaletteBytes + 1 : nullptr;
    for (int y = 0; y < image->info.height; ++y) {
        // A run may carry on from one line into the next: the runs are read byte by byte.
        for (std::size_t filled = 0; filled < scanBytes;) {
            if (at >= dataEnd) return Fail(error, "the pixel data ends before the last row");
            std::uint8_t value = bytes[at++];
            std::size_t repeat = 1;
            if (encoding == 1 && (value & 0xC0) == 0xC0) {
                repeat = value & 0x3F;
                if (at >= dataEnd) return Fail(error, "the pixel data ends inside a run");
                value = bytes[at++];
            }
            for (; repeat > 0 && filled < scanBytes; --repeat) scan[filled++] = value;
        }
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * image->info.width * 4;
        for (int x = 0; x < image->info.width; ++x) {
            std::uint32_t argb;
            if (paletted) {
                const std::uint8_t* c = palette + 3 * scan[x];
                argb =
                    0xFF000000u | static_cast<std::uint32_t>(c[0]) << 16 | static_cast<std::uint32_t>(c[1]) << 8 | c[2];
            } else if (mono) {
                argb = (scan[x / 8] & (0x80 >> (x % 8))) != 0 ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                const std::uint32_t alpha = planes == 4 ? scan[3 * lineBytes + x] : 0xFFu;
                argb = alpha << 24 | static_cast<std::uint32_t>(scan[x]) << 16 |
                       static_cast<std::uint32_t>(scan[lineBytes + x]) << 8 | scan[2 * lineBytes + x];
            }
            PutArgb(row + 4 * x, argb);
        }
    }
    image->levels.push_back(std::move(out));
    return true;
}

}  // namespace orv::platform::images
